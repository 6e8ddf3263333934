// ALSA and PulseAudio through RtAudio: a stream that calls the engine from
// its callback.
#pragma once

#include <RtAudio.h>

#include <atomic>
#include <memory>

#include "live/audio_output.h"

namespace corvane::live {

class RtAudioOutput final : public AudioOutput {
  public:
    // Null with a one-line reason when the system or the device fails.
    static std::unique_ptr<RtAudioOutput> open(RtAudio::Api api,
                                               const AudioOutputSettings& settings,
                                               std::string& error);
    ~RtAudioOutput() override;

    bool start(LiveEngine& engine, std::string& error) override;
    void stop() override;
    unsigned rate() const override { return rate_; }
    unsigned buffer() const override { return buffer_; }

  private:
    RtAudioOutput() = default;
    static int callback(void* output, void* input, unsigned frames, double time,
                        RtAudioStreamStatus status, void* self);
    bool openWith(RtAudio::Api api, const AudioOutputSettings& settings, std::string& error);

    std::unique_ptr<RtAudio> audio_;
    std::atomic<LiveEngine*> engine_{nullptr};
    unsigned rate_ = 0;
    unsigned buffer_ = 0;
};

}  // namespace corvane::live
