// The editor object driven from the page.
#include "web/web_panel.h"

#include "core/product_pins.h"
#include "web/menu_json.h"

namespace corvane::host {
namespace {

constexpr int32_t kWavePin = ProductPins::kEditorShapePin;
constexpr char kNoMenu[] = "null";

// Whether a choosable item of the menu, at any depth, has this id.
bool offers(const MenuCopy& menu, int32_t id) {
    for (const MenuItemCopy& item : menu) {
        if (item.opensSubmenu()) {
            // A grayed submenu hides everything below it, so an id found only there is not
            // offered.
            if (!item.grayed() && offers(item.submenu, id)) {
                return true;
            }
        } else if (!item.divider() && !item.grayed() && item.id == id) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<WebPanel> WebPanel::create(const ModuleEntryPoints& module, std::string& error) {
    std::unique_ptr<EditorSession> editor = EditorSession::create(module, error);
    if (editor == nullptr) {
        return nullptr;
    }
    std::unique_ptr<WebPanel> panel(new WebPanel(std::move(editor)));
    panel->editor_->open();
    // Opening can end with the editor closed again, so the state is tested rather than assumed.
    if (!panel->editor_->isOpen()) {
        error = "the editor object closed while it opened";
        return nullptr;
    }
    return panel;
}

// The listener is set before create opens the editor, so texts reported during opening are counted
// too.
WebPanel::WebPanel(std::unique_ptr<EditorSession> editor) : editor_(std::move(editor)) {
    editor_->setPinListener(this);
}

WebPanel::~WebPanel() {
    editor_->close();
}

void WebPanel::paint() {
    const PanelImage image = editor_->paint();
    rgba_.resize(image.pixels.size() * kBytesPerPixel);
    uint8_t* out = rgba_.data();
    for (const uint32_t pixel : image.pixels) {
        // Pixels hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8040
        // becomes 255, 128, 64, 255. The top byte is dropped and alpha is always opaque.
        out[0] = static_cast<uint8_t>(pixel >> 16);
        out[1] = static_cast<uint8_t>(pixel >> 8);
        out[2] = static_cast<uint8_t>(pixel);
        out[3] = kOpaque;
        out += kBytesPerPixel;
    }
}

void WebPanel::mouseDown(int32_t x, int32_t y) {
    // A new press drops a menu still waiting for its answer, so only the latest one can be
    // answered.
    pending_ = false;
    pendingJson_ = kNoMenu;
    MenuWindow& window = editor_->menuWindow();
    window.clearTracked();
    window.setChooser(nullptr);
    editor_->mouseDown(x, y);
    if (!window.tracked().empty()) {
        const TrackedMenu& menu = window.tracked().back();
        pending_ = true;
        pressX_ = x;
        pressY_ = y;
        // The menu's place is in screen coordinates; taking off the panel's origin gives panel
        // pixels, so a menu at kScreenLeft + 30 gets x 30.
        pendingJson_ = menuJson(menu.items, menu.screenX - EditorSession::kScreenLeft,
                                menu.screenY - EditorSession::kScreenTop);
        window.clearTracked();
    }
}

void WebPanel::mouseMove(int32_t x, int32_t y) {
    editor_->mouseMove(x, y);
}

void WebPanel::mouseUp(int32_t x, int32_t y) {
    editor_->mouseUp(x, y);
}

const std::string& WebPanel::waveText() const {
    return editor_->pinText(kWavePin);
}

void WebPanel::setWaveText(std::string text) {
    editor_->setPinText(kWavePin, std::move(text));
    ++waveChanges_;
}

bool WebPanel::answerMenu(int32_t id) {
    if (!pending_) {
        return false;
    }
    // Cleared before the press is replayed, so one menu takes one answer, whether or not it
    // succeeds.
    pending_ = false;
    pendingJson_ = kNoMenu;
    // The menu was already dismissed during the first press, so an id of 0 needs no replay.
    if (id == 0) {
        return true;
    }
    return press(pressX_, pressY_, id);
}

bool WebPanel::press(int32_t x, int32_t y, int32_t chosen) {
    MenuWindow& window = editor_->menuWindow();
    window.clearTracked();
    answered_ = false;
    // The menu is built afresh by the replay and may differ from the one shown, so the id is
    // looked up again. If it is not offered, 0 dismisses the menu and the result is false.
    window.setChooser([this, chosen](const MenuCopy& menu) {
        answered_ = offers(menu, chosen);
        return answered_ ? chosen : 0;
    });
    editor_->mouseDown(x, y);
    editor_->mouseUp(x, y);
    // Without this, a later menu would still be answered with the old id.
    window.setChooser(nullptr);
    const bool cameUp = !window.tracked().empty();
    window.clearTracked();
    return cameUp && answered_;
}

// Counts texts that come from the editor; setWaveText counts its own.
void WebPanel::editorSetPinText(int32_t, const std::string&) {
    ++waveChanges_;
}

}  // namespace corvane::host
