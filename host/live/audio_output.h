// The sound system's side: an RtAudio output stream that calls the engine
// from its callback.
#pragma once

#include <RtAudio.h>

#include <atomic>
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
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the stream without starting it. For "auto" a system without an
    // output device is passed over; false when none is found (error empty)
    // or with a one-line reason when the chosen system or device fails.
    bool open(const AudioOutputSettings& settings, std::string& error);

    // The engine plays from the next callback on; until then, silence.
    bool start(LiveEngine& engine, std::string& error);
    // Stops the stream: once it returns, no callback runs any more.
    void stop();

    const std::string& systemName() const { return systemName_; }
    const std::string& deviceName() const { return deviceName_; }
    unsigned rate() const { return rate_; }
    unsigned buffer() const { return buffer_; }
    unsigned channels() const { return channels_; }
    bool onJack() const { return api_ == RtAudio::UNIX_JACK; }

  private:
    static int callback(void* output, void* input, unsigned frames, double time,
                        RtAudioStreamStatus status, void* self);
    bool openWith(RtAudio::Api api, const AudioOutputSettings& settings, std::string& error);

    std::unique_ptr<RtAudio> audio_;
    std::atomic<LiveEngine*> engine_{nullptr};
    RtAudio::Api api_ = RtAudio::UNSPECIFIED;
    std::string systemName_;
    std::string deviceName_;
    unsigned rate_ = 0;
    unsigned buffer_ = 0;
    unsigned channels_ = 0;
};

}  // namespace corvane::live
