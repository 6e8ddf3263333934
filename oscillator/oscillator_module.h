// The audio object: a wavetable oscillator with a text "shape" pin, pitch and
// sync inputs, a mute switch and one audio output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/audio_module_base.h"
#include "phase_accumulator.h"
#include "wavetables.h"

namespace corvane {

// The two process functions; the host calls them with the record's object
// address. Both return a value that the host does not look at.
extern "C" CorvaneWord generate(void* object, int32_t offset, int32_t count);
extern "C" CorvaneWord silence(void* object, int32_t offset, int32_t count);

// What the sync input did in a block: it picks the loop of the next one.
enum class SyncActivity : uint8_t {
    kQuiet,       // no sample below 0
    kBelowZero,   // samples below 0, no rising edge
    kRestarting,  // rising edges
};

class OscillatorModule : public AudioModuleBase {
  public:
    static constexpr std::size_t kCacheLineBytes = 64;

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

    // Rebuilds the tables from the "shape" text and has the next block work
    // out its pitch anew.
    void buildTables();
    // The open-time tables, from initialAmplitudes.
    void buildInitialTables();
    // Names a shaper curve to the host after the value it hands out.
    void requestShaperCurve();

    // The work of the two process functions.
    CorvaneWord generateSamples(int32_t offset, int32_t count);
    CorvaneWord silenceSamples(int32_t offset, int32_t count);

    // Read-only views for inspection.
    const WavetableSet& tables() const { return tables_; }
    WavetableSet differenceTables() const { return differencesOf(tables_); }
    const PlayedTable& playedTable() const { return played_; }
    float phase() const { return phase_; }
    float phaseIncrement() const { return phaseIncrement_; }
    float lastPitch() const { return lastPitch_; }
    float previousSync() const { return previousSync_; }
    float inverseSampleRate() const { return inverseSampleRate_; }
    int32_t tableIndex() const { return tableIndex_; }
    int32_t silenceCountdown() const { return silenceCountdown_; }
    int16_t mute() const { return mute_; }
    const char* shaperCurveName() const { return shaperCurveName_; }

  private:
    // Works out frequency, increment and table when the block's pitch differs
    // from the last one.
    void takePitch(float pitch);
    // Fills played_ from table tableIndex_. Without arguments, so that
    // generate may call it (see takePitch).
    void refillPlayedTable();
    void announceOutput();

    // Data of the pins; the host stores into these.
    const float* pitchIn_ = nullptr;
    const float* syncIn_ = nullptr;
    float* output_ = nullptr;
    const char* shapeText_ = nullptr;

    int32_t silenceCountdown_ = 0;
    void* shaperCurve_ = nullptr;  // the host may write here; nothing reads it
    int32_t tableIndex_ = 0;
    WavetableSet tables_{};
    // Table tableIndex_ with its differences, four entries to a cache line.
    // Aligned beyond what plain new promises, so that new and delete take
    // their aligned forms: the 32-bit Windows runtime's malloc gives 8 bytes.
    alignas(kCacheLineBytes) PlayedTable played_{};
    HarmonicAmplitudes initialAmplitudes_{};

    float lastPitch_ = 0.0f;
    float phase_ = 0.0f;
    float phaseIncrement_ = 0.0f;
    float previousSync_ = 0.0f;
    float inverseSampleRate_ = 0.0f;
    float radiansPerStep_ = 0.0f;
    float stepsPerRadian_ = 0.0f;
    int16_t mute_ = kMuteSounding;
    SyncActivity syncActivity_ = SyncActivity::kQuiet;  // of the last block
    PhaseSteps phaseSteps_;                             // what generate needs of phaseIncrement_

    // "SE wave shaper curve " and up to eight hex digits; kept for the host.
    char shaperCurveName_[32] = {};
};

}  // namespace corvane
