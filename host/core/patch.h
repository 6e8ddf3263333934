// One audio object and one editor object of a module, joined as a host joins
// them: the editor's pin and the audio object's wave text pin are one pin.
#pragma once

#include <memory>
#include <string>

#include "core/audio_session.h"
#include "core/editor_session.h"
#include "core/module_library.h"
#include "core/product_pins.h"

namespace corvane::host {

// Where the texts the editor sets on the wave text pin go, for a host that
// hands them to the audio object on a thread of its own.
class ShapeRoute {
  public:
    virtual void editorSetShape(const std::string& text) = 0;

  protected:
    ~ShapeRoute() = default;
};

class Patch final : private EditorPinListener {
  public:
    static constexpr int32_t kEditorShapePin = ProductPins::kEditorShapePin;

    // Makes and opens both objects. The editor finds the pin as the audio
    // object left it (empty, so it writes its default wave). Null with a
    // one-line reason on failure.
    static std::unique_ptr<Patch> create(const ModuleEntryPoints& module,
                                         const AudioSettings& settings, std::string& error);
    // Makes both objects and opens the audio object; the editor is opened
    // with openEditor once the host has set up what hears of its texts.
    static std::unique_ptr<Patch> make(const ModuleEntryPoints& module,
                                       const AudioSettings& settings, std::string& error);
    void openEditor();

    ~Patch();
    Patch(const Patch&) = delete;
    Patch& operator=(const Patch&) = delete;

    AudioSession& audio() { return *audio_; }
    EditorSession& editor() { return *editor_; }
    const ProductPins& pins() const { return pins_; }
    int32_t audioShapePin() const { return pins_.shape; }

    const std::string& shapeText() const;
    // The host sets the pin itself, as from a saved patch: the audio object
    // gets the text first, then the editor hears of it.
    void setShapeText(std::string text);
    // The editor's texts go to `route` instead of straight to the audio
    // object; null sends them straight again.
    void setShapeRoute(ShapeRoute* route) { route_ = route; }
    // Another audio object of the same module takes the old one's place, as
    // when the host reopens at another sample rate; the old one is handed
    // back, for the host to close once no thread plays it any more.
    std::unique_ptr<AudioSession> exchangeAudio(std::unique_ptr<AudioSession> audio);
    // Closes the editor, then the audio object.
    void close();

  private:
    Patch() = default;
    void editorSetPinText(int32_t pin, const std::string& text) override;

    // The editor goes first, so that it never calls an audio object that is gone.
    std::unique_ptr<AudioSession> audio_;
    std::unique_ptr<EditorSession> editor_;
    ProductPins pins_;
    ShapeRoute* route_ = nullptr;
};

}  // namespace corvane::host
