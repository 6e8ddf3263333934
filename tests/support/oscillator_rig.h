// An oscillator driven the way a host drives it: through its record, its
// dispatcher, pin status events and the current process function, with
// buffers of its own wired to the pins' variables.
#pragma once

#include <corvane/audio_host_record.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "oscillator/oscillator_module.h"
#include "support/fake_audio_host.h"

namespace corvane::testing {

class OscillatorRig {
  public:
    static constexpr std::size_t kBufferLength = 8192;
    static constexpr int32_t kHostValue = 0x1234;

    OscillatorRig()
        : pitch(kBufferLength, 0.5f), sync(kBufferLength, 0.0f), out(kBufferLength, 0.0f) {
        // What makeModule does for type 1.
        auto* module = new OscillatorModule(FakeAudioHost::callback, kHostValue);
        record = module->hostRecord();
        host.attach(record);
    }
    ~OscillatorRig() {
        if (record != nullptr) {
            dispatch(kAudioClose);
        }
    }
    OscillatorRig(const OscillatorRig&) = delete;
    OscillatorRig& operator=(const OscillatorRig&) = delete;

    OscillatorModule& module() const {
        return *static_cast<OscillatorModule*>(AudioModuleBase::fromObject(record->object));
    }
    // The oscillator that plays, to look at its state.
    const WavetableOscillator& oscillator() const { return module().oscillator(); }

    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f) {
        return record->dispatcher(record, opcode, a, b, c, d);
    }

    // Sample rate and block size, then open, then the pins' data in place.
    void open(float sampleRate = 44100.0f, int32_t blockSize = 1024) {
        dispatch(kAudioSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch(kAudioSetBlockSize, 0, blockSize);
        dispatch(kAudioOpen);
        connect();
    }

    // Stores the buffer addresses, the text and the mute choice where the
    // descriptors say.
    void connect() {
        for (int32_t index = 0; index < OscillatorModule::kPinCount; ++index) {
            PinDescriptor descriptor{};
            if (dispatch(kAudioGetPinProperties, index, 0, &descriptor) == 0) {
                continue;
            }
            variables[index] = descriptor.variable;
        }
        connectBuffers(pitch.data(), sync.data(), out.data());
        storeAddress(OscillatorModule::kShapePin, shape.c_str());
        *static_cast<int16_t*>(variables[OscillatorModule::kMutePin]) = 1;
    }

    // Other buffers in place of the rig's own.
    void connectBuffers(const float* pitchData, const float* syncData, float* outData) {
        storeAddress(OscillatorModule::kPitchPin, pitchData);
        storeAddress(OscillatorModule::kSyncPin, syncData);
        storeAddress(OscillatorModule::kOutputPin, outData);
    }

    void sendEvent(HostEvent event) { record->eventFunction(record->object, &event); }

    void pinStatus(int32_t pin, int32_t status = 1) {
        HostEvent event{};
        event.kind = kHostEventPinStatus;
        event.target = pin;
        event.value = status;
        sendEvent(event);
    }

    // A new wave text on the shape pin, and the status change that tells the
    // oscillator.
    void setShape(const std::string& text) {
        shape = text;
        storeAddress(OscillatorModule::kShapePin, shape.c_str());
        pinStatus(OscillatorModule::kShapePin);
    }
    void setNullShape() {
        storeAddress(OscillatorModule::kShapePin, nullptr);
        pinStatus(OscillatorModule::kShapePin);
    }

    void setMute(int16_t value) {
        *static_cast<int16_t*>(variables[OscillatorModule::kMutePin]) = value;
        pinStatus(OscillatorModule::kMutePin);
    }

    CorvaneWord process(int32_t offset, int32_t count) {
        return record->processFunction(record->object, offset, count);
    }
    ProcessFunction processFunction() const { return record->processFunction; }

    FakeAudioHost host;
    AudioHostRecord* record = nullptr;
    void* variables[OscillatorModule::kPinCount] = {};
    std::vector<float> pitch;
    std::vector<float> sync;
    std::vector<float> out;
    std::string shape;

  private:
    void storeAddress(int32_t pin, const void* address) {
        std::memcpy(variables[pin], &address, sizeof address);
    }
};

// A wave text of (0,y) pairs with the given y values; the oscillator ignores x.
inline std::string waveTextOfY(const std::vector<std::string>& ys) {
    std::string text;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        text += "(0," + ys[i] + ")";
    }
    return text;
}

// 31 pairs, all at y = 0 (silence) but those given as (index, y).
inline std::string waveTextWith(std::initializer_list<std::pair<int, const char*>> sounding) {
    std::vector<std::string> ys(31, "0");
    for (const auto& [index, y] : sounding) {
        ys[static_cast<std::size_t>(index)] = y;
    }
    return waveTextOfY(ys);
}

}  // namespace corvane::testing
