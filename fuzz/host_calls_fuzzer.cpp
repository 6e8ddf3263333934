// Bytes as a host's calls on one audio and one editor object, through the
// exports and the records only, with the validator's guarded buffers: any
// write outside a block or a surface, non-finite output, or crash is a finding.
#include <corvane/audio_host_record.h>
#include <corvane/editor_host_record.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "product/exports.h"
#include "validate/audio_rig.h"
#include "validate/editor_rig.h"

namespace {

using corvane::validate::AudioRig;
using corvane::validate::EditorRig;
using corvane::validate::GuardedSignal;

// Turns one fuzz input into a sequence of calls on an audio rig and an editor rig. Bytes hands out
// the input front to back; past the end it yields zeros without advancing, so a call cut short
// still gets all its arguments. The first bytes give the random seed and the sample rate, then one
// selector byte per step picks the rig and the next picks the call. A broken rule ends in abort,
// which the fuzzer reports as a crash.
class Bytes {
  public:
    Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | (static_cast<uint32_t>(u16()) << 16); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        const uint32_t bits = u32();
        float value;
        // Takes the bits as they are, so NaN, infinities and denormals all reach the calls.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A length byte, then up to that many characters, fewer if the input runs out. Zero bytes may
    // occur inside, and length 0 gives an empty string, a different call from the null one.
    std::string text() {
        const std::size_t length = u8();
        std::string result;
        while (result.size() < length && !empty()) {
            result += static_cast<char>(u8());
        }
        return result;
    }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Relies on the marker having been filled in before process; a negative index means that nothing
// outside the range changed. With a count of 0 the loop has nothing to check.
void requireUntouchedOutside(AudioRig& rig, int32_t offset, int32_t count) {
    if (rig.output.firstChangedOutside(offset, count) >= 0) {
        std::abort();
    }
    for (int32_t n = 0; n < count; ++n) {
        if (!std::isfinite(rig.output.data()[offset + n])) {
            std::abort();
        }
    }
}

void playAudio(Bytes& bytes, AudioRig& rig) {
    switch (bytes.u8() % 10) {
        case 0:
            rig.open(bytes.f32(), static_cast<int32_t>(bytes.u16()));
            break;
        case 1: {
            const int32_t kind = bytes.u8() % 4;  // kind 21 would name code to run
            // Read into a local first, which fixes the order in which the two values leave the
            // input.
            const int32_t target = bytes.i32();
            rig.event(kind, target, bytes.i32());
            break;
        }
        case 2: {
            const std::string text = bytes.text();
            rig.setShape(&text);
            break;
        }
        case 3:
            rig.setShape(nullptr);
            break;
        case 4:
            rig.setMute(static_cast<int16_t>(bytes.u16()));
            break;
        case 5:
            rig.pitch.fill(bytes.f32());
            break;
        case 6:
            rig.sync.fill(bytes.f32());
            break;
        case 7: {
            // The count may be 0 or the full kMaxBlock, and the offset's range shrinks as the
            // count grows, so offset + count never exceeds kCapacity.
            const int32_t count = bytes.u16() % (AudioRig::kMaxBlock + 1);
            const int32_t offset = bytes.u16() % (AudioRig::kCapacity - count + 1);
            rig.output.fillMarker();
            rig.process(offset, count);
            // Process is called in either state, but its output is judged only once the rig is
            // open.
            if (rig.opened()) {
                requireUntouchedOutside(rig, offset, count);
            }
            break;
        }
        case 8: {
            // The remainder keeps the sign, so opcodes run from -1000 to 1000: 65535 becomes -1.
            int32_t opcode = static_cast<int16_t>(bytes.u16()) % 1001;
            // Close is swapped for another opcode, because later steps of the same input still use
            // the object.
            if (opcode == kAudioClose) {
                opcode = kAudioOpcode8;
            }
            rig.dispatch(opcode, bytes.i32(), bytes.i32(), nullptr, bytes.f32());
            break;
        }
        default:
            // Any 32-bit size, including 0 and negative ones.
            rig.dispatch(kAudioSetBlockSize, 0, bytes.i32());
            break;
    }
}

void playEditor(Bytes& bytes, EditorRig& rig) {
    switch (bytes.u8() % 7) {
        case 0: {
            // Relies on the three mouse opcodes being consecutive.
            const int32_t opcode = kEditorMouseDown + bytes.u8() % 3;
            // A first byte below 200 keeps x within 0 to 255, otherwise any 32-bit value is taken:
            // 150, 40 gives x = 40.
            const int32_t x = bytes.u8() < 200 ? bytes.u8() : bytes.i32();
            const int32_t y = bytes.u8() < 200 ? bytes.u8() % 120 : bytes.i32();
            rig.mouse(opcode, x, y, bytes.i32());
            break;
        }
        case 1:
        {
            const int32_t width = bytes.u16() % 4097;
            rig.setViewSize(width, bytes.u16() % 4097);
            break;
        }
        case 2: {
            const std::string text = bytes.text();
            rig.hostSetsText(&text);
            break;
        }
        case 3:
            rig.hostSetsText(nullptr);
            break;
        case 4:
            // Set just for this one press near the top left corner, then put back to 0 so that
            // later mouse calls don't inherit the choice.
            rig.forcedMenuChoice = bytes.i32();
            rig.mouse(kEditorMouseDown, bytes.u8() % 120, bytes.u8() % 12, 0);
            rig.forcedMenuChoice = 0;
            break;
        case 5:
            rig.setHonourCapture((bytes.u8() & 1) != 0);
            rig.setEchoInsideSet((bytes.u8() & 1) != 0);
            rig.setWindowAvailable((bytes.u8() & 1) != 0);
            break;
        default: {
            // Sizes run from 0 to 511, so empty surfaces are painted too.
            const int32_t width = bytes.u16() % 512;
            const int32_t height = bytes.u16() % 512;
            if (!rig.paint(width, height, bytes.u8() % 4)) {
                std::abort();
            }
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The editor's files land in a directory of their own.
    namespace fs = std::filesystem;
    const fs::path directory = fs::temp_directory_path() / "corvane-host-calls-fuzzer";
    std::error_code error;
    // With an error_code neither call throws on failure.
    fs::create_directories(directory, error);
    fs::current_path(directory, error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    corvane::validate::Random random(bytes.u32());
    // Both rigs are new for each input, so a finding doesn't depend on objects left by earlier
    // inputs.
    AudioRig audio(makeModule);
    EditorRig editor(makeModule, random);
    if (!audio.made() || !editor.made()) {
        std::abort();
    }
    audio.open(bytes.f32(), 1024);
    editor.open();
    // Ends for every input, as each pass takes at least the selector byte.
    while (!bytes.empty()) {
        if ((bytes.u8() & 1) != 0) {
            playAudio(bytes, audio);
        } else {
            playEditor(bytes, editor);
        }
    }
    return 0;
}
