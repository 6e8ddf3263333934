// The patch: one shared wave text pin between an audio and an editor object.
#include "core/patch.h"

#include <utility>

namespace corvane::host {

std::unique_ptr<Patch> Patch::create(const ModuleEntryPoints& module, const AudioSettings& settings,
                                     std::string& error) {
    std::unique_ptr<Patch> patch = make(module, settings, error);
    if (patch != nullptr) {
        patch->openEditor();
    }
    return patch;
}

std::unique_ptr<Patch> Patch::make(const ModuleEntryPoints& module, const AudioSettings& settings,
                                   std::string& error) {
    std::unique_ptr<Patch> patch(new Patch());
    patch->audio_ = AudioSession::create(module, settings, error);
    if (patch->audio_ == nullptr) {
        return nullptr;
    }
    // The pins are looked up before the editor is made, so a module without the wave text pin
    // fails early. Returning null destroys the half-built patch, whose destructor closes the audio
    // object.
    patch->pins_ = ProductPins::find(*patch->audio_);
    // The result is empty when the pin is there, so this also clears whatever the caller had left
    // in error.
    error = patch->pins_.missing(kShapePin);
    if (!error.empty()) {
        return nullptr;
    }
    patch->editor_ = EditorSession::create(module, error);
    if (patch->editor_ == nullptr) {
        return nullptr;
    }
    return patch;
}

void Patch::openEditor() {
    const HostPin& shape = audio_->pins()[static_cast<std::size_t>(pins_.shape)];
    editor_->storePinText(kEditorShapePin, shape.text);
    // The listener is set before open, so that a text the editor writes while opening already
    // reaches the audio object or the route.
    editor_->setPinListener(this);
    editor_->open();
}

Patch::~Patch() {
    close();
}

void Patch::close() {
    // Either object can be null here, because make gives up halfway on failure and the destructor
    // still comes through. After an explicit close, the destructor closes both sessions a second
    // time.
    if (editor_ != nullptr) {
        editor_->close();
    }
    if (audio_ != nullptr) {
        audio_->close();
    }
}

std::unique_ptr<AudioSession> Patch::exchangeAudio(std::unique_ptr<AudioSession> audio) {
    // After the swap the parameter holds the old session, which is returned still open. The new
    // one must not be null, since its pins are searched at once and the stored indices replaced.
    std::swap(audio_, audio);
    pins_ = ProductPins::find(*audio_);
    return audio;
}

const std::string& Patch::shapeText() const {
    return editor_->pinText(kEditorShapePin);
}

void Patch::setShapeText(std::string text) {
    editor_->storePinText(kEditorShapePin, text);
    audio_->setText(pins_.shape, std::move(text));
    editor_->notifyPinChanged(kEditorShapePin);
}

void Patch::editorSetPinText(int32_t pin, const std::string& text) {
    if (pin != kEditorShapePin) {
        return;
    }
    if (route_ != nullptr) {
        route_->editorSetShape(text);
    } else {
        audio_->setText(pins_.shape, text);
    }
}

}  // namespace corvane::host
