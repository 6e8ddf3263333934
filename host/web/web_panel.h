// The panel side of the web host: the editor object on the page's main
// thread, painted into an RGBA buffer for a canvas, given the pointer in
// panel pixels, and its pop-up menus answered later, once the page has shown
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/editor_session.h"
#include "core/module_library.h"

namespace corvane::host {

class WebPanel final : private EditorPinListener {
  public:
    static constexpr int32_t kBytesPerPixel = 4;  // R, G, B, A
    static constexpr uint8_t kOpaque = 255;

    // Makes the editor object and opens it. Null with a one-line reason.
    static std::unique_ptr<WebPanel> create(const ModuleEntryPoints& module, std::string& error);
    ~WebPanel();
    WebPanel(const WebPanel&) = delete;
    WebPanel& operator=(const WebPanel&) = delete;

    int32_t width() const { return editor_->view().width; }
    int32_t height() const { return editor_->view().height; }

    // Paints the panel; the pixels stay in rgba() until the next paint.
    void paint();
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    bool repaintPending() const { return editor_->repaintPending(); }

    // A press may ask for a menu: it is dismissed at once and kept for
    // pendingMenu() until answered.
    void mouseDown(int32_t x, int32_t y);
    void mouseMove(int32_t x, int32_t y);
    void mouseUp(int32_t x, int32_t y);
    bool holdsPointer() const { return editor_->pointerHeld(); }

    const std::string& waveText() const;
    uint32_t waveChanges() const { return waveChanges_; }
    // The host sets the pin, as from a saved text.
    void setWaveText(std::string text);

    // The menu the last press asked for, as JSON; "null" when none waits.
    bool menuPending() const { return pending_; }
    const std::string& pendingMenuJson() const { return pendingJson_; }
    // Makes the press again and answers its menu with id. False when none
    // was waiting, or the press brought up no menu that offers id.
    bool answerMenu(int32_t id);

  private:
    explicit WebPanel(std::unique_ptr<EditorSession> editor);
    void editorSetPinText(int32_t pin, const std::string& text) override;
    // Presses at the point with the menu answered by chosen (0 dismisses); true when a
    // menu came up.
    bool press(int32_t x, int32_t y, int32_t chosen);

    std::unique_ptr<EditorSession> editor_;
    std::vector<uint8_t> rgba_;
    uint32_t waveChanges_ = 0;
    bool pending_ = false;
    int32_t pressX_ = 0;  // panel pixels of the press that asked for the menu
    int32_t pressY_ = 0;
    std::string pendingJson_ = "null";
    bool answered_ = false;  // the replayed press's menu offered the id
};

}  // namespace corvane::host
