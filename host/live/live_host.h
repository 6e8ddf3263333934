// The live host without its window: the module's two objects, the engine
// that plays the audio object, the sound system's stream and the MIDI input,
// made in the order they depend on each other and closed in reverse. When
// JACK changes its rate the audio object is made afresh at the new rate; when
// the JACK server comes back after it stopped, the host joins it again.
#pragma once

#include <memory>
#include <string>

#include "core/module_library.h"
#include "core/patch.h"
#include "live/audio_output.h"
#include "live/live_engine.h"
#include "live/live_options.h"
#include "live/midi_input.h"

namespace corvane::live {

class LiveHost final : private host::ShapeRoute {
  public:
    // Null with a one-line reason naming what is missing.
    static std::unique_ptr<LiveHost> create(const LiveSettings& settings, std::string& error);

    // Stops the stream first, then closes the editor and the audio object.
    ~LiveHost();
    LiveHost(const LiveHost&) = delete;
    LiveHost& operator=(const LiveHost&) = delete;

    // Starts the stream; without a sound system the window's timer plays.
    bool start(std::string& error);
    void stop();
    // Stops the stream (closing the sound system's client), then closes the
    // MIDI input, the editor and the audio object, as the destructor does.
    void close();
    bool hasStream() const { return output_ != nullptr; }

    // User-interface thread, once a refresh: when the stream runs at a rate
    // the audio object was not opened at, an object opened at that rate,
    // given the wave text playing now, takes over between two periods; the
    // one it replaces is closed once the audio thread has let go of it.
    void followRate();
    // User-interface thread, now and then: while the JACK server is gone, a
    // client on the server of that name if one answers now, its outputs
    // joined to the playback ports as at start and the audio object at the
    // server's rate; then the MIDI input joined again, tried until its
    // source is there.
    void reconnect();

    host::EditorSession& editor() { return patch_->editor(); }
    LiveEngine& engine() { return *engine_; }
    const AudioOutput* output() const { return output_.get(); }
    const MidiInput& midi() const { return midi_; }
    double sampleRate() const { return engine_->sampleRate(); }
    int32_t bufferFrames() const { return bufferFrames_; }

    // A wave text from the user-interface thread, as the panel's
    // kEditorRequestSetPinText hands it over.
    void sendShape(const std::string& text);

  private:
    LiveHost() = default;
    void editorSetShape(const std::string& text) override;
    // An audio object at the rate, offered to the engine; false when the
    // module would not open at it.
    bool reopenAt(unsigned rate);
    // A stream on the server that answers now; false while none does.
    bool rejoinServer();

    std::unique_ptr<host::ModuleLibrary> library_;
    AudioOutputSettings outputSettings_;
    std::unique_ptr<AudioOutput> output_;  // null when the timer plays
    int32_t bufferFrames_ = 0;
    std::unique_ptr<host::Patch> patch_;
    std::unique_ptr<host::AudioSession> replaced_;  // until the audio thread lets go of it
    unsigned refusedRate_ = 0;                      // Hz; the module would not open at it
    bool midiToRejoin_ = false;
    std::unique_ptr<LiveEngine> engine_;
    MidiInput midi_;
};

}  // namespace corvane::live
