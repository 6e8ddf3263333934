// An oscillator opened and wired the way a host does it: rate and block size,
// open, pin buffers of the block size in the pins' variables; a host that
// answers the pin count and nothing else.
#pragma once

#include <corvane/audio_host_record.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "oscillator/oscillator_module.h"

namespace corvane::bench {

class BenchOscillator {
  public:
    static constexpr int32_t kBufferLength = 4096;
    // Extra floats per buffer, so that the three buffers do not start at the
    // same place within a 4 KB page.
    static constexpr int32_t kStagger = 272;

    BenchOscillator(float sampleRate, float pitch, int32_t blockSize = kBufferLength)
        : pitch(blockSize + kStagger, pitch),
          sync(blockSize + 2 * kStagger, 0.0f),
          out(blockSize + 3 * kStagger, 0.0f) {
        module_ = new OscillatorModule(answerPinCount, 0);
        record_ = module_->hostRecord();
        dispatch(kAudioSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch(kAudioSetBlockSize, 0, blockSize);
        dispatch(kAudioOpen);
        for (int32_t index = 0; index < OscillatorModule::kPinCount; ++index) {
            PinDescriptor descriptor{};
            dispatch(kAudioGetPinProperties, index, 0, &descriptor);
            variables_[index] = descriptor.variable;
        }
        store(OscillatorModule::kPitchPin, this->pitch.data());
        store(OscillatorModule::kSyncPin, sync.data());
        store(OscillatorModule::kOutputPin, out.data());
        *static_cast<int16_t*>(variables_[OscillatorModule::kMutePin]) = 1;
    }
    ~BenchOscillator() { dispatch(kAudioClose); }
    BenchOscillator(const BenchOscillator&) = delete;
    BenchOscillator& operator=(const BenchOscillator&) = delete;

    OscillatorModule& module() { return *module_; }

    // A new "shape" text, and the status change that has the oscillator
    // rebuild its tables from it.
    void setShape(const char* text) {
        store(OscillatorModule::kShapePin, text);
        HostEvent event{};
        event.kind = kHostEventPinStatus;
        event.target = OscillatorModule::kShapePin;
        event.value = 1;
        record_->eventFunction(record_->object, &event);
    }
    // Another buffer for the "Sync" pin, as a host that moves its buffers.
    void connectSync(const float* buffer) { store(OscillatorModule::kSyncPin, buffer); }

    // One process call, as the host makes it.
    CorvaneWord process(int32_t offset, int32_t count) {
        return record_->processFunction(record_->object, offset, count);
    }

    std::vector<float> pitch;
    std::vector<float> sync;
    std::vector<float> out;

  private:
    static CorvaneWord answerPinCount(void*, int32_t request, CorvaneWord, int32_t, void*, float) {
        return request == kAudioRequestPinCount ? OscillatorModule::kPinCount : 0;
    }
    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f) {
        return record_->dispatcher(record_, opcode, a, b, c, d);
    }
    void store(int32_t pin, const void* address) {
        std::memcpy(variables_[pin], &address, sizeof address);
    }

    OscillatorModule* module_ = nullptr;
    AudioHostRecord* record_ = nullptr;
    void* variables_[OscillatorModule::kPinCount] = {};
};

}  // namespace corvane::bench
