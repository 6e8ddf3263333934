// Notes from a MIDI keyboard: JACK MIDI through a client of our own, or the
// ALSA sequencer through RtMidi; the bytes read as one stream and handed to
// the engine as they arrive.
#pragma once

#include <RtMidi.h>

#include <memory>
#include <string>

#include "live/jack_midi_in.h"
#include "live/midi_feed.h"

namespace corvane::live {

class LiveEngine;

struct MidiInputSettings {
    std::string system = "auto";  // jack, alsa, none or auto
    std::string port;             // empty: a port of our own that others connect to
    std::string clientName = "corvane-host-midi";
    bool audioOnJack = false;  // auto picks JACK MIDI when the audio runs on JACK
};

class MidiInput {
  public:
    static constexpr const char* kOwnPortName = "in";

    MidiInput() = default;
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // False with a one-line reason when the chosen system or port is not
    // there. "auto" without a usable system, and "none", open nothing.
    bool open(const MidiInputSettings& settings, LiveEngine& engine, std::string& error);
    // No message reaches the engine once this returns.
    void close();
    // Whether the input is a client of the JACK server.
    bool onJack() const { return onJack_; }
    // After close, a JACK client on the server anew, with its port,
    // connected from the source as at open; for a server that went away
    // and came back.
    bool reopen(std::string& error);

    // "JACK corvane-host-midi:in", or "none".
    const std::string& description() const { return description_; }

  private:
    bool openJack(const MidiInputSettings& settings, std::string& error);
    bool openAlsa(const MidiInputSettings& settings, std::string& error);

    std::unique_ptr<MidiFeed> feed_;  // the one thread of whichever input is open
    std::unique_ptr<RtMidiIn> input_;
    JackMidiIn jack_;
    std::string description_ = "none";
    MidiInputSettings settings_;
    bool onJack_ = false;
};

}  // namespace corvane::live
