// The patch: one shared "shape" pin between an audio and an editor object.
#include "core/patch.h"

namespace corvane::host {

// A failure on the way destroys the half-built patch, so the destructor has to cope with a missing
// editor.
std::unique_ptr<Patch> Patch::create(const ModuleEntryPoints& module, const AudioSettings& settings,
                                     std::string& error) {
    std::unique_ptr<Patch> patch(new Patch());
    patch->audio_ = AudioSession::create(module, settings, error);
    if (patch->audio_ == nullptr) {
        return nullptr;
    }
    patch->audioShapePin_ = patch->audio_->pinIndex("shape");
    if (patch->audioShapePin_ < 0) {
        error = "the module has no \"shape\" pin";
        return nullptr;
    }
    patch->editor_ = EditorSession::create(module, error);
    if (patch->editor_ == nullptr) {
        return nullptr;
    }
    const HostPin& shape = patch->audio_->pins()[static_cast<std::size_t>(patch->audioShapePin_)];
    // The editor gets the audio object's text and its listener before it opens, so it starts from
    // the same shape and has somewhere to report edits.
    patch->editor_->storePinText(kEditorShapePin, shape.text);
    patch->editor_->setPinListener(patch.get());
    patch->editor_->open();
    return patch;
}

Patch::~Patch() {
    if (editor_ != nullptr) {
        editor_->close();
    }
}

const std::string& Patch::shapeText() const {
    return editor_->pinText(kEditorShapePin);
}

void Patch::setShapeText(std::string text) {
    // The text is stored here before the next line moves it away, and the editor is notified last,
    // once both sides hold the new shape.
    editor_->storePinText(kEditorShapePin, text);
    audio_->setText(audioShapePin_, std::move(text));
    editor_->notifyPinChanged(kEditorShapePin);
}

// Carries an edit to the audio object; other pins are ignored.
void Patch::editorSetPinText(int32_t pin, const std::string& text) {
    if (pin == kEditorShapePin) {
        audio_->setText(audioShapePin_, text);
    }
}

}  // namespace corvane::host
