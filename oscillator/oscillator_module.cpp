// The oscillator's pins, its set-up at open, mute switching and the two
// process functions.
#include "oscillator_module.h"

#include <cstring>
#include <string_view>

#include "wave/saturating_cast.h"

namespace corvane {
namespace {

constexpr int32_t kOutputState = 2;  // what the output is announced with
constexpr int32_t kShaperCurveKind = 258;
constexpr float kShaperCurveArgument = -1.0f;
constexpr int32_t kShapeFlags = 0x8500;

// What getPinProperties writes for each pin; a null text or zero flags
// leaves that field of the host's descriptor alone.
struct PinLayout {
    const char* name;
    int32_t direction;
    int32_t type;
    const char* defaultText;
    const char* choices;
    int32_t flags;
};

constexpr PinLayout kPinLayouts[OscillatorModule::kPinCount] = {
    {"shape", kPinInput, kPinText, "", nullptr, kShapeFlags},
    {"Pitch", kPinInput, kPinAudio, "5", nullptr, 0},
    {"Sync", kPinInput, kPinAudio, nullptr, nullptr, 0},
    {"Mute", kPinInput, kPinEnumeration, "1", "Off=1,On=0", 0},
    {"Output", kPinOutput, kPinAudio, nullptr, nullptr, 0},
};

constexpr char kShaperCurvePrefix[] = "SE wave shaper curve ";

// Writes prefix and value in lower-case hex without leading zeros.
void formatShaperCurveName(uint32_t value, char* out) {
    std::memcpy(out, kShaperCurvePrefix, sizeof kShaperCurvePrefix - 1);
    char* cursor = out + sizeof kShaperCurvePrefix - 1;
    constexpr char kDigits[] = "0123456789abcdef";
    char reversed[8];
    int length = 0;
    do {
        reversed[length++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (length > 0) {
        *cursor++ = reversed[--length];
    }
    *cursor = '\0';
}

}  // namespace

OscillatorModule::OscillatorModule(HostCallback callback, int32_t hostValue)
    : AudioModuleBase(callback, hostValue) {}

bool OscillatorModule::getPinProperties(int32_t index, PinDescriptor& descriptor) {
    if (index < 0 || index >= kPinCount) {
        return false;
    }
    void* const variables[kPinCount] = {&shapeText_, &pitchIn_, &syncIn_, &mute_, &output_};
    const PinLayout& layout = kPinLayouts[index];
    descriptor.variable = variables[index];
    descriptor.direction = layout.direction;
    descriptor.type = layout.type;
    descriptor.name = layout.name;
    if (layout.defaultText != nullptr) {
        descriptor.defaultText = layout.defaultText;
    }
    if (layout.choices != nullptr) {
        descriptor.choices = layout.choices;
    }
    if (layout.flags != 0) {
        descriptor.flags = layout.flags;
    }
    return true;
}

void OscillatorModule::open() {
    const float rate = sampleRate();
    setProcessFunction(generate);
    buildPins();
    oscillator_.init(rate);
    requestShaperCurve();
    announceOutput();
}

void OscillatorModule::announceOutput() {
    const CorvaneWord value = callHost(kAudioRequestStateValue);
    if (PinState* out = pin(kOutputPin)) {
        out->announceState(value, kOutputState);
    }
}

int32_t OscillatorModule::pinStatusChanged(PinState& changed) {
    if (changed.index == kShapePin) {
        oscillator_.setWave(shapeText_ != nullptr ? std::string_view(shapeText_)
                                                  : std::string_view());
    }
    if (mute_ == kMuteSounding) {
        announceOutput();
        setProcessFunction(generate);
    } else if (mute_ == kMuteSilent) {
        silenceCountdown_ = blockSize();
        setProcessFunction(silence);
    }
    return 0;
}

void OscillatorModule::requestShaperCurve() {
    const CorvaneWord value = callHost(kAudioRequestCurveValue);
    formatShaperCurveName(static_cast<uint32_t>(value), shaperCurveName_);
    callHost(kAudioRequestCurve, reinterpret_cast<CorvaneWord>(&shaperCurve_), kShaperCurveKind,
             shaperCurveName_, kShaperCurveArgument);
}

CorvaneWord OscillatorModule::silenceSamples(int32_t offset, int32_t count) {
    silenceCountdown_ = saturatingSubtract(silenceCountdown_, count);
    if (count > 0 && output_ != nullptr) {
        std::memset(output_ + offset, 0, static_cast<std::size_t>(count) * sizeof(float));
    }
    if (silenceCountdown_ > 0) {
        return silenceCountdown_;
    }
    return callHost(kAudioRequestSilent);
}

// kAudioRequestSilent may close the object; the close waits for this call's end.
extern "C" CorvaneWord silence(void* object, int32_t offset, int32_t count) {
    auto* oscillator = static_cast<OscillatorModule*>(AudioModuleBase::fromObject(object));
    return oscillator->asOneCall([=] { return oscillator->silenceSamples(offset, count); });
}

CorvaneWord OscillatorModule::generateSamples(int32_t offset, int32_t count) {
    const float* const pitch = pitchIn_;
    const float* const sync = syncIn_;
    float* const out = output_;
    // An empty block reads nothing: its offset may lie at the buffers' end.
    if (pitch == nullptr || sync == nullptr || out == nullptr || count <= 0) {
        return 0;
    }
    oscillator_.render({pitch[offset]}, sync + offset, out + offset, count);
    return 0;
}

// The host's call reaches the loop without a call of its own in between. On
// the 32-bit build a member function removes its own arguments from the
// stack, and a caller of one has to realign its frame through a register
// kept on the stack, which every block then waits for: so the oscillator's
// render, its pitch and its loops are all taken in here, and what stays out
// of them is static or free.
extern "C" [[gnu::flatten]] CorvaneWord generate(void* object, int32_t offset, int32_t count) {
    return static_cast<OscillatorModule*>(AudioModuleBase::fromObject(object))
        ->generateSamples(offset, count);
}

}  // namespace corvane
