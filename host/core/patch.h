// One audio object and one editor object of a module, joined as a host joins
// them: the editor's pin 0 and the audio object's "shape" pin are one pin.
#pragma once

#include <memory>
#include <string>

#include "core/audio_session.h"
#include "core/editor_session.h"
#include "core/module_library.h"

namespace corvane::host {

class Patch final : private EditorPinListener {
  public:
    // The editor object's pin that carries the wave text.
    static constexpr int32_t kEditorShapePin = 0;

    // Makes and opens both objects. The editor finds the pin as the audio
    // object left it (empty, so it writes its default wave). Null with a
    // one-line reason on failure.
    static std::unique_ptr<Patch> create(const ModuleEntryPoints& module,
                                         const AudioSettings& settings, std::string& error);

    ~Patch();
    Patch(const Patch&) = delete;
    Patch& operator=(const Patch&) = delete;

    AudioSession& audio() { return *audio_; }
    EditorSession& editor() { return *editor_; }
    int32_t audioShapePin() const { return audioShapePin_; }

    const std::string& shapeText() const;
    // The host sets the pin itself, as from a saved patch: the audio object
    // gets the text first, then the editor hears of it.
    void setShapeText(std::string text);

  private:
    Patch() = default;
    void editorSetPinText(int32_t pin, const std::string& text) override;

    // The editor goes first, so that it never calls an audio object that is gone.
    std::unique_ptr<AudioSession> audio_;
    std::unique_ptr<EditorSession> editor_;
    int32_t audioShapePin_ = -1;
};

}  // namespace corvane::host
