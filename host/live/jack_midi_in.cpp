// The JACK MIDI client: open, connect, read each cycle's events.
#include "live/jack_midi_in.h"

#include <jack/midiport.h>

namespace corvane::live {

// Runs a JACK client with one MIDI input and hands each event to the receiver given to open().
// open() registers the port and the callback, looks up the source, activates the client and only
// then connects; a step that fails after the client exists closes it again. close() undoes all of
// it and may be called twice, which is why both open() and the destructor start with it.
JackMidiIn::~JackMidiIn() {
    close();
}

bool JackMidiIn::open(const std::string& clientName, const char* portName,
                      const std::string& source, Receiver receiver, void* context,
                      std::string& error) {
    close();
    // Both are set before jack_activate(), after which the process thread may read them at once.
    receiver_ = receiver;
    context_ = context;
    jack_status_t status;
    client_ = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (client_ == nullptr) {
        error = "JACK MIDI: the JACK server did not take a client";
        return false;
    }
    port_ = jack_port_register(client_, portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (port_ == nullptr || jack_set_process_callback(client_, &JackMidiIn::process, this) != 0) {
        error = "JACK MIDI: no input port";
        close();
        return false;
    }
    // An empty source is no error: the port is then left unconnected for others to join.
    if (!source.empty()) {
        const char** ports =
            jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
        for (const char** name = ports; name != nullptr && *name != nullptr; ++name) {
            if (std::string(*name).find(source) != std::string::npos) {
                // Copies the name, since the list it points into is freed below. The first match
                // wins.
                source_ = *name;
                break;
            }
        }
        jack_free(ports);
        if (source_.empty()) {
            error = "no JACK MIDI port named '" + source + "'";
            close();
            return false;
        }
    }
    if (jack_activate(client_) != 0) {
        error = "JACK MIDI: the client could not start";
        close();
        return false;
    }
    // JACK connects only the ports of an active client, so this has to follow jack_activate().
    if (!source_.empty() && jack_connect(client_, source_.c_str(), jack_port_name(port_)) != 0) {
        // The message is built before close(), which clears source_.
        error = "JACK MIDI: could not connect from '" + source_ + "'";
        close();
        return false;
    }
    return true;
}

void JackMidiIn::close() {
    if (client_ != nullptr) {
        jack_deactivate(client_);
        jack_client_close(client_);
        client_ = nullptr;
        port_ = nullptr;
    }
    source_.clear();
}

std::string JackMidiIn::portName() const {
    return port_ != nullptr ? jack_port_name(port_) : std::string();
}

// Runs once a cycle on JACK's thread. The event's bytes lie in the port's buffer and hold only for
// this cycle, so the receiver must copy what it wants to keep.
int JackMidiIn::process(jack_nframes_t frames, void* self) {
    auto* input = static_cast<JackMidiIn*>(self);
    void* buffer = jack_port_get_buffer(input->port_, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) == 0) {
            input->receiver_(input->context_, event.buffer, event.size);
        }
    }
    return 0;
}

}  // namespace corvane::live
