// A JACK client of its own with one MIDI input port: every event's bytes go
// to a callback on JACK's process thread, whole, as JACK delivers them.
#pragma once

#include <jack/jack.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane::live {

class JackMidiIn {
  public:
    // JACK's process thread: one event's bytes.
    using Receiver = void (*)(void* context, const uint8_t* bytes, std::size_t count);

    JackMidiIn() = default;
    ~JackMidiIn();
    JackMidiIn(const JackMidiIn&) = delete;
    JackMidiIn& operator=(const JackMidiIn&) = delete;

    // The client and its port "<client>:<portName>"; with source not empty,
    // connected from the first MIDI output whose name holds it. False with
    // a one-line reason.
    bool open(const std::string& clientName, const char* portName, const std::string& source,
              Receiver receiver, void* context, std::string& error);
    // No event reaches the receiver once this returns.
    void close();

    std::string portName() const;  // as JACK names it
    std::string sourceName() const { return source_; }

  private:
    static int process(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    Receiver receiver_ = nullptr;
    void* context_ = nullptr;
    std::string source_;
};

}  // namespace corvane::live
