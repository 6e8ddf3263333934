// The exports of web_api.h: one panel and one audio object an instance, each
// made on its side's first call of make.
#include "web/web_api.h"

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/allocation_counter.h"
#include "core/wave_pairs.h"
#include "web/linked_module.h"
#include "web/web_audio.h"
#include "web/web_panel.h"

namespace {

using corvane::host::linkedModule;
using corvane::host::WebAudio;
using corvane::host::WebPanel;

constexpr char kNoText[] = "";
constexpr char kNoMenu[] = "null";

// Both are null until a make succeeds and again after one fails, so each export that uses them
// tests for that first.
std::unique_ptr<WebPanel> panel;
std::unique_ptr<WebAudio> audio;
// Shared by the set and the warning exports. It needs no terminator, because both take the length
// from the caller.
char panelTextInput[kWebTextCapacity];

int32_t flag(bool value) {
    return value ? 1 : 0;
}

}  // namespace

extern "C" {

// The old panel is closed and freed before the new one is made, so a failed make leaves none.
int32_t corvane_panel_make() {
    panel.reset();
    std::string error;
    panel = WebPanel::create(linkedModule(), error);
    return flag(panel != nullptr);
}

int32_t corvane_panel_width() {
    return panel != nullptr ? panel->width() : 0;
}

int32_t corvane_panel_height() {
    return panel != nullptr ? panel->height() : 0;
}

// The pointer leads into a vector that paint resizes, so the caller should take it anew after each
// paint instead of keeping it.
uint8_t* corvane_panel_paint() {
    if (panel == nullptr) {
        return nullptr;
    }
    panel->paint();
    return const_cast<uint8_t*>(panel->rgba().data());
}

// This is 0 until the first paint, even with a panel made.
int32_t corvane_panel_pixel_bytes() {
    return panel != nullptr ? static_cast<int32_t>(panel->rgba().size()) : 0;
}

int32_t corvane_panel_repaint_pending() {
    return flag(panel != nullptr && panel->repaintPending());
}

void corvane_panel_mouse_down(int32_t x, int32_t y) {
    if (panel != nullptr) {
        panel->mouseDown(x, y);
    }
}

void corvane_panel_mouse_move(int32_t x, int32_t y) {
    if (panel != nullptr) {
        panel->mouseMove(x, y);
    }
}

void corvane_panel_mouse_up(int32_t x, int32_t y) {
    if (panel != nullptr) {
        panel->mouseUp(x, y);
    }
}

int32_t corvane_panel_holds_pointer() {
    return flag(panel != nullptr && panel->holdsPointer());
}

// The characters belong to the panel's own string: read them before the text changes or the panel
// is made again.
const char* corvane_panel_wave_text() {
    return panel != nullptr ? panel->waveText().c_str() : kNoText;
}

// The count rises both for texts the page sets and for those the editor reports. A new panel
// starts again at 0, so compare for a difference, not for a larger value.
uint32_t corvane_panel_wave_changes() {
    return panel != nullptr ? panel->waveChanges() : 0;
}

char* corvane_panel_text_input() {
    return panelTextInput;
}

int32_t corvane_panel_set_wave_text(int32_t length) {
    if (panel == nullptr || length < 0 || length > kWebTextCapacity) {
        return 0;
    }
    panel->setWaveText(std::string(panelTextInput, static_cast<std::size_t>(length)));
    return 1;
}

// The static string keeps the characters alive after the return, until the next call with a valid
// length replaces them. No panel is needed, as only the input buffer is read.
const char* corvane_panel_wave_warning(int32_t length) {
    static std::string warning;
    if (length < 0 || length > kWebTextCapacity) {
        return kNoText;
    }
    warning = corvane::host::wavePairWarning(
        std::string_view(panelTextInput, static_cast<std::size_t>(length)));
    return warning.c_str();
}

int32_t corvane_panel_menu_pending() {
    return flag(panel != nullptr && panel->menuPending());
}

const char* corvane_panel_menu_json() {
    return panel != nullptr ? panel->pendingMenuJson().c_str() : kNoMenu;
}

// An id of 0 dismisses the waiting menu and still answers 1; with no menu waiting the answer is 0.
int32_t corvane_panel_menu_answer(int32_t id) {
    return flag(panel != nullptr && panel->answerMenu(id));
}

int32_t corvane_audio_make(float sampleRate) {
    audio.reset();
    // Written as a negated test so that NaN is refused along with 0 and negative rates. The
    // earlier object is already gone by then.
    if (!(sampleRate > 0.0f)) {
        return 0;
    }
    std::string error;
    audio = WebAudio::create(linkedModule(), sampleRate, error);
    return flag(audio != nullptr);
}

char* corvane_audio_text_input() {
    return audio != nullptr ? audio->textInput() : nullptr;
}

int32_t corvane_audio_set_wave_text(int32_t length) {
    return flag(audio != nullptr && audio->setWaveText(length));
}

// The bytes come as plain integers, so the page needs no buffer for them; count says how many are
// used. Each keeps its low 8 bits: 0x190 arrives as 0x90.
void corvane_audio_midi(int32_t count, int32_t b0, int32_t b1, int32_t b2) {
    if (audio == nullptr || count < 1 || count > 3) {
        return;
    }
    const uint8_t bytes[3] = {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1),
                              static_cast<uint8_t>(b2)};
    audio->midi(bytes, count);
}

void corvane_audio_set_envelope(double attackMs, double releaseMs) {
    if (audio != nullptr) {
        audio->setEnvelope(attackMs, releaseMs);
    }
}

void corvane_audio_set_drone(int32_t on) {
    if (audio != nullptr) {
        audio->setDrone(on != 0);
    }
}

void corvane_audio_set_sync(int32_t on) {
    if (audio != nullptr) {
        audio->setSync(on != 0);
    }
}

void corvane_audio_set_sync_raise(float raise) {
    if (audio != nullptr) {
        audio->setSyncRaise(raise);
    }
}

void corvane_audio_hold_pitch(int32_t on, float value) {
    if (audio != nullptr) {
        audio->holdPitch(on != 0, value);
    }
}

// The samples lie in an array inside the object, so the address stays the same from block to block
// while the contents are replaced. It ends with the next make.
float* corvane_audio_render() {
    return audio != nullptr ? const_cast<float*>(audio->render()) : nullptr;
}

float* corvane_audio_output() {
    return audio != nullptr ? const_cast<float*>(audio->output()) : nullptr;
}

int32_t corvane_audio_allocations() {
    // -1 tells a build that cannot count from one that counted 0 allocations.
    if (!corvane::host::allocationHookLinked()) {
        return -1;
    }
    return audio != nullptr ? static_cast<int32_t>(audio->allocations()) : 0;
}

double corvane_audio_frequency() {
    return audio != nullptr ? audio->frequency() : 0.0;
}

int32_t corvane_audio_sounding() {
    return flag(audio != nullptr && audio->sounding());
}

// sbrk(0) moves nothing and returns the current program break, so this is the address where the
// heap ends. It shows growth between two calls, not how much is in use.
int32_t corvane_heap_bytes() {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(sbrk(0)));
}

}  // extern "C"
