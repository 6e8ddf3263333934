// The sound system's side as the live host sees it: an output stream that
// calls the engine once a period, opened on JACK (a client of our own), on
// PulseAudio or on ALSA (through RtAudio).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace corvane::live {

class LiveEngine;

struct AudioOutputSettings {
    std::string system = "auto";  // jack, alsa, pulse or auto
    std::string device;           // empty: the default output
    unsigned rate = 0;            // Hz; 0: the device's own
    unsigned buffer = 128;        // frames
    std::string clientName = "corvane-host";
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The engine plays from the next callback on; until then, silence.
    virtual bool start(LiveEngine& engine, std::string& error) = 0;
    // Stops the stream: once it returns, no callback runs any more.
    virtual void stop() = 0;

    const std::string& systemName() const { return systemName_; }
    const std::string& deviceName() const { return deviceName_; }
    unsigned channels() const { return channels_; }
    // Any thread. JACK may change its period and rate while the stream runs.
    virtual unsigned rate() const = 0;
    virtual unsigned buffer() const = 0;
    virtual bool onJack() const { return false; }
    // Periods the sound system reported late.
    virtual int64_t xruns() const { return 0; }
    // The sound system went away under the stream; the stream plays no more.
    virtual bool systemStopped() const { return false; }

  protected:
    AudioOutput() = default;

    std::string systemName_;
    std::string deviceName_;
    unsigned channels_ = 0;
};

// Opens a stream without starting it. For "auto" a system without an output
// device is passed over; null when none is found (error empty) or with a
// one-line reason when the chosen system or device fails.
std::unique_ptr<AudioOutput> openAudioOutput(const AudioOutputSettings& settings,
                                             std::string& error);

}  // namespace corvane::live
