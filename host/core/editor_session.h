// One editor object driven by the host: made, opened, painted, given the
// pointer and pin changes, closed.
#pragma once

#include <corvane/editor_host_record.h>

#include <map>
#include <memory>
#include <string>

#include "core/callback_directory.h"
#include "core/menu_window.h"
#include "core/module_library.h"
#include "core/panel_canvas.h"
#include "core/request_log.h"

namespace corvane::host {

// Hears of the pin texts the editor object sets (request 6).
class EditorPinListener {
  public:
    // The text is already the pin's value; the editor hears of the change
    // once this returns, while its request is still running.
    virtual void editorSetPinText(int32_t pin, const std::string& text) = 0;

  protected:
    ~EditorPinListener() = default;
};

class EditorSession final : public CallbackTarget {
  public:
    static constexpr int32_t kEditorObjectType = 2;
    // The view's size until the object asks for one.
    static constexpr int32_t kDefaultWidth = 150;   // pixels
    static constexpr int32_t kDefaultHeight = 100;  // pixels

    // The host's references for the panel's view and the views around it, from
    // the inside out; only the outermost one is a window of its own.
    static constexpr CorvaneWord kPanelView = 1;
    static constexpr CorvaneWord kFrameView = 2;
    static constexpr CorvaneWord kWindowView = 3;
    // Where the panel's view sits on the screen, in screen pixels.
    static constexpr int32_t kScreenLeft = 200;
    static constexpr int32_t kScreenTop = 120;

    // Makes the editor object; it is opened separately, once its pins hold
    // what the host wants it to find. Null with a one-line reason on failure.
    static std::unique_ptr<EditorSession> create(const ModuleEntryPoints& module,
                                                 std::string& error);

    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    CorvaneWord open();   // opcode 0 with the flag set
    CorvaneWord close();  // opcode 1; the record is gone afterwards
    bool isOpen() const { return record_ != nullptr; }

    // The pin texts the host keeps for the object. storePinText changes the
    // value quietly; setPinText also reports the change (opcode 7).
    const std::string& pinText(int32_t pin) const;
    void storePinText(int32_t pin, std::string text);
    void setPinText(int32_t pin, std::string text);
    void notifyPinChanged(int32_t pin);
    void setPinListener(EditorPinListener* listener) { listener_ = listener; }

    // Opcode 2 on a fresh canvas of the view's size.
    PanelImage paint(const PaintSettings& settings = PaintSettings());

    // Opcodes 3 to 5 at a point in panel pixels.
    void mouseDown(int32_t x, int32_t y);
    void mouseUp(int32_t x, int32_t y);
    void mouseMove(int32_t x, int32_t y);
    bool pointerHeld() const { return pointerHeld_; }

    // The size the object asked for with request 3 (the defaults until then);
    // the view starts at that size, and the host may show it at another.
    int32_t askedWidth() const { return askedWidth_; }
    int32_t askedHeight() const { return askedHeight_; }
    const ViewRecord& view() const { return view_; }
    void setViewSize(int32_t width, int32_t height);

    // Request 12 answers this for the outermost view: the platform's window
    // handle, 0 for none. Without Windows it is the menu window's record; on
    // Windows the host has no window, so the module opens no menus there.
    void setWindowHandle(CorvaneWord window) { windowHandle_ = window; }
    CorvaneWord windowHandle() const { return windowHandle_; }
    MenuWindow& menuWindow() { return menuWindow_; }

    // Whether the object asked for a repaint since the last paint.
    bool repaintPending() const { return repaintPending_; }

    const EditorHostRecord* record() const { return record_; }
    RequestLog& requests() { return requests_; }
    const RequestLog& requests() const { return requests_; }

    CorvaneWord answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c, float d) override;

  private:
    EditorSession();

    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f);
    CorvaneWord answer(int32_t request, CorvaneWord a, int32_t b, void* c,
                       const HostRequest& entry);
    CorvaneWord setTextFromObject(CorvaneWord pin, const std::string& text);
    static CorvaneWord outerView(CorvaneWord view);
    CorvaneWord windowOf(CorvaneWord view) const;

    int32_t hostValue_;
    EditorHostRecord* record_ = nullptr;
    ViewRecord view_{kDefaultWidth, kDefaultHeight, kPanelView};
    int32_t askedWidth_ = kDefaultWidth;
    int32_t askedHeight_ = kDefaultHeight;
    std::map<int32_t, std::string> pinTexts_;  // kept alive for request 7
    EditorPinListener* listener_ = nullptr;
    MenuWindow menuWindow_;
    CorvaneWord windowHandle_ = 0;
    bool pointerHeld_ = false;
    bool repaintPending_ = false;
    int32_t answering_ = 0;  // requests being answered right now
    RequestLog requests_;
};

}  // namespace corvane::host
