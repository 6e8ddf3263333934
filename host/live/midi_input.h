// Notes from a MIDI keyboard: JACK MIDI or the ALSA sequencer, through
// RtMidi, handed to the engine as they arrive.
#pragma once

#include <RtMidi.h>

#include <memory>
#include <string>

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

    // "JACK corvane-host-midi:in", or "none".
    const std::string& description() const { return description_; }

  private:
    static void received(double time, std::vector<unsigned char>* message, void* self);
    bool openWith(RtMidi::Api api, const MidiInputSettings& settings, std::string& error);

    std::unique_ptr<RtMidiIn> input_;
    LiveEngine* engine_ = nullptr;
    std::string description_ = "none";
};

}  // namespace corvane::live
