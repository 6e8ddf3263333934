// JACK through libjack, as a client of our own: the process callback plays
// the engine straight into the ports' buffers, so a new period (which JACK
// announces between two cycles) needs nothing new; at a new rate the ports
// stay silent until the engine plays an audio object opened at that rate; a
// server that goes away is noted, and the stream plays no more.
#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <memory>

#include "live/audio_output.h"

namespace corvane::live {

class JackOutput final : public AudioOutput {
  public:
    static constexpr unsigned kMaxChannels = 2;

    // Null with a one-line reason when no server answers, the rate is not
    // the server's or the ports cannot be made.
    static std::unique_ptr<JackOutput> open(const AudioOutputSettings& settings,
                                            std::string& error);
    ~JackOutput() override;

    bool start(LiveEngine& engine, std::string& error) override;
    void stop() override;
    unsigned rate() const override { return rate_.load(std::memory_order_relaxed); }
    unsigned buffer() const override { return buffer_.load(std::memory_order_relaxed); }
    bool onJack() const override { return true; }
    int64_t xruns() const override { return xruns_.load(std::memory_order_relaxed); }
    bool systemStopped() const override { return serverGone_.load(std::memory_order_acquire); }

  private:
    JackOutput() = default;
    // The ports the outputs join: null when there are none.
    static const char** playbackPorts(jack_client_t* client, const std::string& device);
    void connectToPlayback(const std::string& device);

    // JACK's threads: the process cycle, and its notifications outside it.
    static int process(jack_nframes_t frames, void* self);
    static int periodChanged(jack_nframes_t frames, void* self);
    static int rateChanged(jack_nframes_t rate, void* self);
    static int xrun(void* self);
    static void shutdown(jack_status_t code, const char* reason, void* self);

    jack_client_t* client_ = nullptr;
    std::array<jack_port_t*, kMaxChannels> ports_{};
    std::atomic<LiveEngine*> engine_{nullptr};
    std::atomic<unsigned> rate_{0};
    std::atomic<unsigned> buffer_{0};
    std::atomic<int64_t> xruns_{0};
    std::atomic<bool> xrunPending_{false};
    std::atomic<bool> serverGone_{false};
    bool active_ = false;
};

}  // namespace corvane::live
