// What the page and the audio worklet call in the module built to
// WebAssembly: plain C functions, each exported from the .wasm under its own
// name. Two sides, each in an instance of its own (the page's main thread and
// the AudioWorkletGlobalScope); they share no memory and talk only through
// the wave text, which the page hands to the worklet.
//
// Texts cross as UTF-8 bytes in buffers of the host's own: JS writes a text
// into the side's text input (kWebTextCapacity bytes at most, no terminator
// needed) and passes its length; texts JS reads are NUL-terminated and stay
// valid until the next call of the same side. Every address is an offset into
// the instance's memory, which never grows once made, so views of it that JS
// makes once stay valid.
#pragma once

#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define CORVANE_WEB_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define CORVANE_WEB_EXPORT
#endif

// Bytes of the longest text either side takes in.
inline constexpr int32_t kWebTextCapacity = 8192;
// Frames of one render call: an AudioWorklet's quantum.
inline constexpr int32_t kWebRenderFrames = 128;

extern "C" {

// ---- The panel side (main thread) -------------------------------------

// Makes the editor object and opens it; it writes its default wave. 1 on
// success, 0 when it could not be made (then nothing else works). Calling it
// again closes the old editor and makes a new one.
CORVANE_WEB_EXPORT int32_t corvane_panel_make();

// The panel's size in panel pixels, as the object asked for it.
CORVANE_WEB_EXPORT int32_t corvane_panel_width();
CORVANE_WEB_EXPORT int32_t corvane_panel_height();

// Paints the panel and returns the address of its pixels: width × height
// × 4 bytes, R, G, B, A (255) a pixel, top row first, ready for an ImageData.
// The buffer stays at this address; its size is corvane_panel_pixel_bytes().
CORVANE_WEB_EXPORT uint8_t* corvane_panel_paint();
CORVANE_WEB_EXPORT int32_t corvane_panel_pixel_bytes();
// Whether the object asked for a repaint since the last paint (1 or 0).
CORVANE_WEB_EXPORT int32_t corvane_panel_repaint_pending();

// The pointer in panel pixels (0,0 the top-left pixel). A press on the menu
// strip asks for a pop-up menu: see the menus below.
CORVANE_WEB_EXPORT void corvane_panel_mouse_down(int32_t x, int32_t y);
CORVANE_WEB_EXPORT void corvane_panel_mouse_move(int32_t x, int32_t y);
CORVANE_WEB_EXPORT void corvane_panel_mouse_up(int32_t x, int32_t y);
// Whether the panel holds the pointer (a bar being dragged): the page then
// captures the pointer so that moves outside the canvas still arrive.
CORVANE_WEB_EXPORT int32_t corvane_panel_holds_pointer();

// The wave text the editor last set on its pin, NUL-terminated.
CORVANE_WEB_EXPORT const char* corvane_panel_wave_text();
// Counts every new text the editor sets on its pin (by drawing, a menu, or
// corvane_panel_set_wave_text): the page compares it with the count it last
// saw to learn that the text changed, and then sends it to the worklet.
CORVANE_WEB_EXPORT uint32_t corvane_panel_wave_changes();
// The address of the panel side's text input (kWebTextCapacity bytes).
CORVANE_WEB_EXPORT char* corvane_panel_text_input();
// Sets the pin to the `length` bytes in the text input, as a host does with a
// saved text (from the address or storage); the editor hears of it and shows
// it, and may write a corrected text back (the change count then moves on).
// 1 when taken, 0 for a length outside 0 .. kWebTextCapacity.
CORVANE_WEB_EXPORT int32_t corvane_panel_set_wave_text(int32_t length);
// What a host can tell of the `length` bytes in the text input without
// setting them: "" for a text of 31 "(x,y)" pairs, else a one-line warning
// that names the count (for the page's message about a bad text in its
// address). NUL-terminated; "" also for a length out of range.
CORVANE_WEB_EXPORT const char* corvane_panel_wave_warning(int32_t length);

// Menus. The module tracks a pop-up menu inside a press and waits for the
// id chosen, which a page cannot give at once: the host answers 0 (dismissed,
// so the panel changes nothing) and keeps a copy of the menu and of the press.
// Whether a menu is waiting for the page to show it (1 or 0).
CORVANE_WEB_EXPORT int32_t corvane_panel_menu_pending();
// The waiting menu as JSON, NUL-terminated; "null" when none waits:
//   {"x":X,"y":Y,"items":[ITEM,...]}
// X, Y: where the module asked for it, in panel pixels. Each ITEM is
//   {"text":"Saw 1","id":N,"grayed":B,"checked":B,"divider":B,"items":[ITEM,...]}
// with "items" only on an item that opens a submenu (its id is then 0).
CORVANE_WEB_EXPORT const char* corvane_panel_menu_json();
// Answers the waiting menu: the press is made again and the menu it asks
// for is answered with `id`. 1 when the press brought up a menu again that
// offers `id` (not grayed) and it was answered, 0 when none was waiting or it
// did not come up. 0 (Escape, a click outside) forgets the waiting menu and
// makes no press: 1 when one was waiting.
CORVANE_WEB_EXPORT int32_t corvane_panel_menu_answer(int32_t id);

// ---- The audio side (AudioWorkletGlobalScope) -------------------------

// Makes the audio object at the context's rate, with a block size of
// kWebRenderFrames; it plays the default wave until a text arrives. Voice:
// attack 5 ms, release 20 ms, no drone, no sync. 1 on success, 0 when it
// could not be made. Calling it again makes a new one.
CORVANE_WEB_EXPORT int32_t corvane_audio_make(float sampleRate);

// The address of the audio side's text input (kWebTextCapacity bytes).
CORVANE_WEB_EXPORT char* corvane_audio_text_input();
// Copies the `length` bytes in the text input into a buffer of the host's
// (fixed when the object was made); the object gets the newest one at the
// start of the next render. 1 when taken, 0 for a length out of range.
// Allocates nothing.
CORVANE_WEB_EXPORT int32_t corvane_audio_set_wave_text(int32_t length);

// MIDI bytes as a port delivers them (running status allowed): `count` of
// b0, b1, b2 (1 to 3). Note on/off, pitch bend, all notes off, taken by the
// voice at once; the worklet calls it between two renders. Allocates nothing.
CORVANE_WEB_EXPORT void corvane_audio_midi(int32_t count, int32_t b0, int32_t b1, int32_t b2);
// The envelope's attack and release in milliseconds, and the drone (1: the
// note sounds with no key held). The held notes and the gain carry on.
CORVANE_WEB_EXPORT void corvane_audio_set_envelope(double attackMs, double releaseMs);
CORVANE_WEB_EXPORT void corvane_audio_set_drone(int32_t on);
// Hard sync as the live host's: a square at the note's frequency (held at
// the module's top, 7040 Hz) into Sync, and the module's own pitch raised
// above the note by `raise` × 2 octaves (0 to 1; the mouse wheel).
CORVANE_WEB_EXPORT void corvane_audio_set_sync(int32_t on);
CORVANE_WEB_EXPORT void corvane_audio_set_sync_raise(float raise);
// With `on`, the Pitch pin holds `value` (signal units: 0.5 is 440 Hz) and
// the output is the object's own, with no envelope, as `corvane-host render
// --pitch value` plays; 0 returns to the notes.
CORVANE_WEB_EXPORT void corvane_audio_hold_pitch(int32_t on, float value);

// Renders kWebRenderFrames frames and returns the address of the samples (the
// same every call). Allocates nothing.
CORVANE_WEB_EXPORT float* corvane_audio_render();
// The address of the last render's samples.
CORVANE_WEB_EXPORT float* corvane_audio_output();
// Allocations (operator new) made inside render, text and MIDI calls since
// the object was made: 0 while all is well; -1 when this build does not
// count them.
CORVANE_WEB_EXPORT int32_t corvane_audio_allocations();
// The sounding note's frequency in Hz (with bend; for marking harmonics),
// and whether anything sounds (1 or 0).
CORVANE_WEB_EXPORT double corvane_audio_frequency();
CORVANE_WEB_EXPORT int32_t corvane_audio_sounding();

// ---- Both sides --------------------------------------------------------

// The top of the instance's heap in bytes: how much of the memory malloc
// has taken so far. It stays put while nothing new is allocated; the memory
// itself never grows.
CORVANE_WEB_EXPORT int32_t corvane_heap_bytes();

}  // extern "C"
