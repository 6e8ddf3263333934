// The JACK client: its ports, its callbacks and its connections.
#include "live/jack_output.h"

#include <algorithm>
#include <cstring>

#include "core/allocation_counter.h"
#include "live/live_engine.h"

namespace corvane::live {
namespace {

// Plays the engine through a JACK client with one port per channel. open() makes the client, ports
// and callbacks, start() hands over the engine, activates the client and joins the ports to a
// playback device, and stop() takes it down. From activation on, JACK's threads run process() and
// the notifications, which share only atomics with the other threads: the engine pointer, the
// rate, the period, the xrun marks and the flag for a lost server.
constexpr const char* kPortPrefix = "outport ";
constexpr const char* kPhysical = "system";  // the name the physical outputs go by

void silence(jack_port_t* port, jack_nframes_t frames) {
    std::memset(jack_port_get_buffer(port, frames), 0, sizeof(float) * frames);
}

}  // namespace

std::unique_ptr<JackOutput> JackOutput::open(const AudioOutputSettings& settings,
                                             std::string& error) {
    // Owned from the start, so each early return below runs the destructor, whose stop() closes a
    // client that was already opened.
    std::unique_ptr<JackOutput> output(new JackOutput());
    jack_status_t status;
    output->client_ = jack_client_open(settings.clientName.c_str(), JackNoStartServer, &status);
    if (output->client_ == nullptr) {
        error = "JACK: the server refused the client '" + settings.clientName + "'";
        return nullptr;
    }
    const unsigned rate = jack_get_sample_rate(output->client_);
    // The server sets the rate for all its clients, so a request can only be checked against it; 0
    // accepts whatever it runs at.
    if (settings.rate != 0 && settings.rate != rate) {
        error = "JACK: the server runs at " + std::to_string(rate) + " Hz, not " +
                std::to_string(settings.rate);
        return nullptr;
    }
    // First values for rate() and buffer(); later changes arrive through the callbacks set below.
    output->rate_.store(rate);
    output->buffer_.store(jack_get_buffer_size(output->client_));
    for (unsigned channel = 0; channel < kMaxChannels; ++channel) {
        const std::string name = kPortPrefix + std::to_string(channel);
        output->ports_[channel] = jack_port_register(output->client_, name.c_str(),
                                                     JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (output->ports_[channel] == nullptr) {
            error = "JACK: the port '" + name + "' could not be made";
            return nullptr;
        }
    }
    jack_client_t* client = output->client_;
    JackOutput* self = output.get();
    // JACK takes callbacks only while the client is inactive, so they are set here and not in
    // start().
    if (jack_set_process_callback(client, &JackOutput::process, self) != 0 ||
        jack_set_buffer_size_callback(client, &JackOutput::periodChanged, self) != 0 ||
        jack_set_sample_rate_callback(client, &JackOutput::rateChanged, self) != 0 ||
        jack_set_xrun_callback(client, &JackOutput::xrun, self) != 0) {
        error = "JACK: the client's callbacks could not be set";
        return nullptr;
    }
    jack_on_info_shutdown(client, &JackOutput::shutdown, self);
    output->systemName_ = "JACK";
    output->deviceName_ = settings.device.empty() ? kPhysical : settings.device;
    // Only checks that a named device exists, so that a wrong name fails here. The list is freed
    // again and start() looks the ports up anew.
    if (!settings.device.empty()) {
        const char** playback = playbackPorts(client, settings.device);
        if (playback == nullptr) {
            error = "JACK: no client named '" + settings.device + "' with audio inputs";
            return nullptr;
        }
        jack_free(playback);
    }
    output->channels_ = kMaxChannels;
    return output;
}

JackOutput::~JackOutput() {
    stop();
}

bool JackOutput::start(LiveEngine& engine, std::string& error) {
    // Stored before the client is activated, so that the first cycle already finds the engine.
    engine_.store(&engine, std::memory_order_release);
    if (jack_activate(client_) != 0) {
        error = "JACK: the client could not be activated";
        return false;
    }
    active_ = true;
    // JACK refuses to connect the ports of an inactive client, so this comes after
    // jack_activate(). Finding no playback ports is not a failure: the stream runs unconnected.
    connectToPlayback(deviceName_);
    return true;
}

const char** JackOutput::playbackPorts(jack_client_t* client, const std::string& device) {
    // The physical outputs by default; else the named client's inputs.
    const std::string pattern = device == kPhysical ? std::string() : "^" + device + ":";
    const unsigned long flags = device == kPhysical ? JackPortIsInput | JackPortIsPhysical
                                                    : static_cast<unsigned long>(JackPortIsInput);
    return jack_get_ports(client, pattern.empty() ? nullptr : pattern.c_str(),
                          JACK_DEFAULT_AUDIO_TYPE, flags);
}

void JackOutput::connectToPlayback(const std::string& device) {
    const char** playback = playbackPorts(client_, device);
    if (playback == nullptr) {
        return;
    }
    // The list ends with a null pointer; a device with a single input gets only the first channel.
    for (unsigned channel = 0; channel < kMaxChannels && playback[channel] != nullptr; ++channel) {
        jack_connect(client_, jack_port_name(ports_[channel]), playback[channel]);
    }
    jack_free(playback);
}

// A null client_ marks a stream already stopped or never opened, so the destructor may call this
// after an explicit stop. The client is gone afterwards, so start() needs a new object from
// open().
void JackOutput::stop() {
    if (client_ == nullptr) {
        return;
    }
    // A server that went away takes the process thread with it; only the
    // client's own memory is left to free.
    if (active_ && !serverGone_.load(std::memory_order_acquire)) {
        jack_deactivate(client_);
    }
    jack_client_close(client_);
    client_ = nullptr;
    active_ = false;
    // Cleared last, once the client is closed and no cycle can still be using the engine.
    engine_.store(nullptr, std::memory_order_release);
}

int JackOutput::process(jack_nframes_t frames, void* self) {
    host::countThisThread();
    auto* output = static_cast<JackOutput*>(self);
    LiveEngine* engine = output->engine_.load(std::memory_order_acquire);
    // Silence until the engine is set and the rate takeOffered() returns equals the server's. The
    // null test has to come first, as the second half calls into the engine.
    if (engine == nullptr ||
        engine->takeOffered() != output->rate_.load(std::memory_order_relaxed)) {
        for (jack_port_t* port : output->ports_) {
            silence(port, frames);
        }
        return 0;
    }
    auto* first = static_cast<float*>(jack_port_get_buffer(output->ports_[0], frames));
    // The exchange takes the mark and clears it in one step, so an xrun reported meanwhile is kept
    // for a later cycle. Several xruns between two rendered cycles count as one dropout here,
    // while xruns_ counts each of them.
    engine->render(first, 1, static_cast<int32_t>(frames),
                   output->xrunPending_.exchange(false, std::memory_order_relaxed));
    // The engine rendered one channel straight into the first port; the other ports get a copy.
    for (std::size_t channel = 1; channel < output->ports_.size(); ++channel) {
        std::memcpy(jack_port_get_buffer(output->ports_[channel], frames), first,
                    sizeof(float) * frames);
    }
    return 0;
}

int JackOutput::periodChanged(jack_nframes_t frames, void* self) {
    // The engine plays any number of frames in blocks of its own size.
    static_cast<JackOutput*>(self)->buffer_.store(frames, std::memory_order_relaxed);
    return 0;
}

int JackOutput::rateChanged(jack_nframes_t rate, void* self) {
    static_cast<JackOutput*>(self)->rate_.store(rate, std::memory_order_relaxed);
    return 0;
}

int JackOutput::xrun(void* self) {
    auto* output = static_cast<JackOutput*>(self);
    output->xruns_.fetch_add(1, std::memory_order_relaxed);
    output->xrunPending_.store(true, std::memory_order_relaxed);
    return 0;
}

void JackOutput::shutdown(jack_status_t, const char*, void* self) {
    // Only leaves a note: the client is still closed by stop(), which then skips the deactivation.
    static_cast<JackOutput*>(self)->serverGone_.store(true, std::memory_order_release);
}

}  // namespace corvane::live
