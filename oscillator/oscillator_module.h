// The audio object: a wavetable oscillator with a text "shape" pin, pitch and
// sync inputs, a mute switch and one audio output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/audio_module_base.h"
#include "wavetable_oscillator.h"

namespace corvane {

// The two process functions; the host calls them with the record's object
// address. Both return a value that the host does not look at.
extern "C" CorvaneWord generate(void* object, int32_t offset, int32_t count);
extern "C" CorvaneWord silence(void* object, int32_t offset, int32_t count);

// The host's side of the oscillator: binds the pins, switches between
// playing and silence by the "Mute" pin and hands the wave text and the
// buffers to the WavetableOscillator.
class OscillatorModule : public AudioModuleBase {
  public:
    // Pin indices, as the host numbers them.
    static constexpr int32_t kShapePin = 0;
    static constexpr int32_t kPitchPin = 1;
    static constexpr int32_t kSyncPin = 2;
    static constexpr int32_t kMutePin = 3;
    static constexpr int32_t kOutputPin = 4;
    static constexpr int32_t kPinCount = 5;

    // Values of the "Mute" choice.
    static constexpr int16_t kMuteSounding = 1;
    static constexpr int16_t kMuteSilent = 0;

    OscillatorModule(HostCallback callback, int32_t hostValue);

    int32_t pinStatusChanged(PinState& changed) override;
    void open() override;
    bool getPinProperties(int32_t index, PinDescriptor& descriptor) override;

    // Names a shaper curve to the host after the value it hands out.
    void requestShaperCurve();

    // The work of the two process functions.
    CorvaneWord generateSamples(int32_t offset, int32_t count);
    CorvaneWord silenceSamples(int32_t offset, int32_t count);

    // The oscillator that plays, read-only.
    const WavetableOscillator& oscillator() const { return oscillator_; }

  private:
    void announceOutput();

    // Data of the pins; the host stores into these.
    const float* pitchIn_ = nullptr;
    const float* syncIn_ = nullptr;
    float* output_ = nullptr;
    const char* shapeText_ = nullptr;

    int32_t silenceCountdown_ = 0;
    void* shaperCurve_ = nullptr;  // the host may write here; nothing reads it
    int16_t mute_ = kMuteSounding;
    WavetableOscillator oscillator_;

    // "SE wave shaper curve " and up to eight hex digits; kept for the host.
    char shaperCurveName_[32] = {};
};

}  // namespace corvane
