// The oscillator's pins, its set-up at open, mute switching and silence.
#include "oscillator_module.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "wave/saturating_cast.h"
#include "wave/wave_text.h"

namespace corvane {
namespace {

constexpr float kDefaultSampleRate = 44100.0f;  // Hz, for a rate that makes no sense
constexpr float kUnsetPitch = -20.0f;           // below any pitch that is played
constexpr int32_t kOutputState = 2;             // what the output is announced with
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

// One over the rate, with the default rate standing in for one that is not a
// positive number or whose inverse is not finite.
float inverseOfRate(float rate) {
    if (rate > 0.0f && std::isfinite(rate)) {
        const float inverse = 1.0f / rate;
        if (std::isfinite(inverse)) {
            return inverse;
        }
    }
    return 1.0f / kDefaultSampleRate;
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
    initialAmplitudes_.fill(0.0f);
    initialAmplitudes_[0] = 1.0f;
    inverseSampleRate_ = inverseOfRate(sampleRate());
    setProcessFunction(generate);
    buildPins();
    phase_ = 0.0f;
    lastPitch_ = kUnsetPitch;
    previousSync_ = 0.0f;
    tableIndex_ = 0;
    buildInitialTables();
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
        buildTables();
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

void OscillatorModule::buildTables() {
    // Pairs that a short or malformed text does not reach stay silent.
    HarmonicLevels levels{};
    for (LevelPair& pair : levels) {
        pair.level = kSilentLevel;
    }
    parseWaveText(levels,
                  shapeText_ != nullptr ? std::string_view(shapeText_) : std::string_view());
    buildBandLimitedTables(levels, radiansPerStep_, tables_);
    refillPlayedTable();
    lastPitch_ = kUnsetPitch;
}

void OscillatorModule::buildInitialTables() {
    radiansPerStep_ = radiansPerTableStep();
    stepsPerRadian_ = tableStepsPerRadian();
    buildAmplitudeTables(initialAmplitudes_, radiansPerStep_, tables_);
    refillPlayedTable();
}

void OscillatorModule::refillPlayedTable() {
    fillPlayedTable(tables_[static_cast<std::size_t>(tableIndex_)], played_);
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

// Request 10 may close the object; the close waits for this call's end.
extern "C" CorvaneWord silence(void* object, int32_t offset, int32_t count) {
    auto* oscillator = static_cast<OscillatorModule*>(AudioModuleBase::fromObject(object));
    return oscillator->asOneCall([=] { return oscillator->silenceSamples(offset, count); });
}

}  // namespace corvane
