// The live host without its window: the module's two objects, the engine
// that plays the audio object, the sound system's stream and the MIDI input,
// made in the order they depend on each other and closed in reverse.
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

    std::unique_ptr<host::ModuleLibrary> library_;
    std::unique_ptr<AudioOutput> output_;  // null when the timer plays
    int32_t bufferFrames_ = 0;
    std::unique_ptr<host::Patch> patch_;
    std::unique_ptr<LiveEngine> engine_;
    MidiInput midi_;
};

}  // namespace corvane::live
