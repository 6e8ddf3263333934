// The audio side of the web host: the audio object in the AudioWorklet,
// played kWebRenderFrames frames a call with the notes, the envelope and the
// sync of the live host. Everything a render call needs is made up front:
// render, the texts and the MIDI bytes allocate nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/audio_session.h"
#include "core/midi_stream.h"
#include "core/module_library.h"
#include "core/product_pins.h"
#include "core/sync_square.h"
#include "core/voice.h"
#include "web/web_api.h"

namespace corvane::host {

class WebAudio {
  public:
    // Makes the audio object at the rate with kWebRenderFrames a block.
    // Null with a one-line reason.
    static std::unique_ptr<WebAudio> create(const ModuleEntryPoints& module, float sampleRate,
                                            std::string& error);
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // kWebTextCapacity bytes the page writes a text into.
    char* textInput() { return textInput_.data(); }
    // The text in textInput() is copied into the spare text buffer; the
    // object gets it at the start of the next render. False for a length out
    // of range.
    bool setWaveText(int32_t length);

    void midi(const uint8_t* bytes, int32_t count);
    void setEnvelope(double attackMs, double releaseMs);
    void setDrone(bool on);
    void setSync(bool on);
    void setSyncRaise(float raise);
    void holdPitch(bool on, float value);

    // One block; the samples stay in output() until the next.
    const float* render();
    const float* output() const { return samples_.data(); }

    int64_t allocations() const { return allocations_; }
    double frequency() const { return voice_.frequency(); }
    bool sounding() const { return holding_ || !voice_.silent(); }

  private:
    using TextBuffer = std::array<char, kWebTextCapacity + 1>;  // with its terminator

    WebAudio(std::unique_ptr<AudioSession> audio, const ProductPins& pins, float sampleRate);
    void takeText();
    std::size_t spareIndex() const { return playing_ == 0 ? 1 : 0; }

    std::unique_ptr<AudioSession> audio_;
    ProductPins pins_;
    float* pitchBuffer_;
    float* syncBuffer_;
    const float* outputBuffer_;
    void* shapeVariable_;

    VoiceSettings voiceSettings_;
    Voice voice_;
    MidiStream midi_;
    bool syncing_ = false;
    float syncRaise_ = 0.0f;
    SyncSquare syncSquare_;
    bool holding_ = false;
    float heldPitch_ = 0.0f;

    TextBuffer textInput_{};
    std::array<TextBuffer, 2> texts_{};  // the one the object plays and the spare
    int playing_ = -1;                   // -1 while the object plays its default
    bool fresh_ = false;                 // the spare holds a text not taken yet

    std::array<float, kWebRenderFrames> samples_{};
    int64_t allocations_ = 0;
};

}  // namespace corvane::host
