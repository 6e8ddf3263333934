// One editor object driven by the host: made, opened, painted, given the
// pointer and pin changes, closed.
#pragma once

#include <corvane/editor_host_record.h>

#include <map>
#include <memory>
#include <string>

#include "core/menu_window.h"
#include "core/module_library.h"
#include "core/object_session.h"
#include "core/panel_canvas.h"

namespace corvane::host {

// Hears of the pin texts the editor object sets (kEditorRequestSetPinText).
class EditorPinListener {
  public:
    // The text is already the pin's value; the editor hears of the change
    // once this returns, while its request is still running.
    virtual void editorSetPinText(int32_t pin, const std::string& text) = 0;

  protected:
    ~EditorPinListener() = default;
};

class EditorSession;

// Hears of each request of the object as it arrives, before the session
// answers it; a host may close the object from here (see close).
class EditorRequestObserver {
  public:
    virtual void requestArrived(EditorSession& session, int32_t request, CorvaneWord a,
                                void* c) = 0;

  protected:
    ~EditorRequestObserver() = default;
};

class EditorSession final : public ObjectSession<EditorHostRecord> {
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
    // How deep the host reports the object's own pin changes back to it from
    // inside kEditorRequestSetPinText when each report sets the pin again.
    static constexpr int32_t kMostNestedReports = 2;

    // Makes the editor object; it is opened separately, once its pins hold
    // what the host wants it to find. Null with a one-line reason on failure.
    static std::unique_ptr<EditorSession> create(const ModuleEntryPoints& module,
                                                 std::string& error);

    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    CorvaneWord open();  // kEditorOpen with the open flag
    void setRequestObserver(EditorRequestObserver* observer) { observer_ = observer; }

    // The pin texts the host keeps for the object. storePinText changes the
    // value quietly; setPinText also reports the change (kEditorPinChanged).
    const std::string& pinText(int32_t pin) const;
    void storePinText(int32_t pin, std::string text);
    void setPinText(int32_t pin, std::string text);
    // The host keeps no text for the pin: kEditorRequestGetPinText answers a
    // null address.
    void forgetPinText(int32_t pin);
    void notifyPinChanged(int32_t pin);
    // Whether kEditorRequestSetPinText reports the change back from inside it
    // (kEditorPinChanged).
    void setReportsOwnChanges(bool reports) { reportsOwnChanges_ = reports; }
    void setPinListener(EditorPinListener* listener) { listener_ = listener; }

    // kEditorPaint on a fresh canvas of the view's size.
    PanelImage paint(const PaintSettings& settings = PaintSettings());
    // kEditorPaint on a device context of the host's own.
    void paintOn(CorvaneWord deviceContext);

    // kEditorMouseDown, kEditorMouseUp and kEditorMouseMove at a point in
    // panel pixels; `extra` goes in the last word.
    void mouseDown(int32_t x, int32_t y, int32_t extra = 0);
    void mouseUp(int32_t x, int32_t y, int32_t extra = 0);
    void mouseMove(int32_t x, int32_t y, int32_t extra = 0);
    bool pointerHeld() const { return pointerHeld_; }
    // Whether kEditorRequestCapture holds the pointer; a host may refuse.
    void setHoldsPointer(bool holds) { holdsPointer_ = holds; }

    // The size the object asked for with kEditorRequestSize (the defaults
    // until then); the view starts at that size, and the host may show it at
    // another.
    int32_t askedWidth() const { return askedWidth_; }
    int32_t askedHeight() const { return askedHeight_; }
    const ViewRecord& view() const { return view_; }
    void setViewSize(int32_t width, int32_t height);

    // kEditorRequestWindow answers this for the outermost view: the
    // platform's window handle, 0 for none. Without Windows it is the menu
    // window's record; on Windows the host has no window, so the module opens
    // no menus there.
    void setWindowHandle(CorvaneWord window) { windowHandle_ = window; }
    CorvaneWord windowHandle() const { return windowHandle_; }
    MenuWindow& menuWindow() { return menuWindow_; }

    // Whether the object asked for a repaint since the last paint.
    bool repaintPending() const { return repaintPending_; }

    CorvaneWord answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c, float d) override;

  private:
    EditorSession();

    void recordForgotten() override { pointerHeld_ = false; }
    void mouse(int32_t opcode, int32_t x, int32_t y, int32_t extra);
    CorvaneWord answer(int32_t request, CorvaneWord a, int32_t b, void* c,
                       const HostRequest& entry);
    CorvaneWord setTextFromObject(CorvaneWord pin, const std::string& text);
    static CorvaneWord outerView(CorvaneWord view);
    CorvaneWord windowOf(CorvaneWord view) const;

    ViewRecord view_{kDefaultWidth, kDefaultHeight, kPanelView};
    int32_t askedWidth_ = kDefaultWidth;
    int32_t askedHeight_ = kDefaultHeight;
    std::map<int32_t, std::string> pinTexts_;  // kept alive for kEditorRequestGetPinText
    EditorPinListener* listener_ = nullptr;
    MenuWindow menuWindow_;
    CorvaneWord windowHandle_ = 0;
    bool pointerHeld_ = false;
    bool repaintPending_ = false;
    int32_t answering_ = 0;  // requests being answered right now
    bool holdsPointer_ = true;
    bool reportsOwnChanges_ = true;
    int32_t nestedReports_ = 0;
    EditorRequestObserver* observer_ = nullptr;
};

}  // namespace corvane::host
