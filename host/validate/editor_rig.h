// A host for one editor object that a check drives through the host core's
// session: it varies how the host answers, paints into guarded pixel
// buffers, answers the menus at random and closes the object from inside its
// calls when a check asks for it.
#pragma once

#include <corvane/editor_host_record.h>
#include <corvane/module_properties.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/editor_session.h"
#include "validate/random.h"

namespace corvane::validate {

// How the rig answers the module's menus.
struct MenuTally {
    int64_t shown = 0;
    int64_t chosen = 0;          // an offered, enabled id
    int64_t dismissed = 0;       // 0, or Escape on a real pop-up menu
    int64_t grayed = 0;          // a grayed item's id
    int64_t foreign = 0;         // an id the menu does not offer
    int64_t clickedOutside = 0;  // a click away from a real pop-up menu
};

class RealMenus;

class EditorRig final : private host::EditorRequestObserver {
  public:
    EditorRig(MakeModuleFunction makeModule, Random& random);
    EditorRig(const EditorRig&) = delete;
    EditorRig& operator=(const EditorRig&) = delete;

    bool made() const { return session_ != nullptr; }
    const std::string& problem() const { return problem_; }

    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f);
    void open();
    CorvaneWord close();

    // The view the host shows the panel in, and a new size for it.
    const ViewRecord& view() const;
    void setViewSize(int32_t width, int32_t height);
    void mouse(int32_t opcode, int32_t x, int32_t y, int32_t extra);
    // The host sets the pin (null for a null answer to kEditorRequestGetPinText) and reports it.
    void hostSetsText(const std::string* text);
    // Paints into a fresh guarded surface of the given size; false with
    // problem() when the module wrote outside it.
    bool paint(int32_t surfaceWidth, int32_t surfaceHeight, int32_t paddingPixels);

    // Whether the pin's text was last set by the editor, and that text.
    bool textFromEditor() const { return textFromEditor_; }
    const std::string& pinText() const;
    bool sawNullText() const { return sawNullText_; }

    // Host behaviour the check varies.
    void setHonourCapture(bool honour);
    void setEchoInsideSet(bool echo);         // report the change inside kEditorRequestSetPinText
    void setWindowAvailable(bool available);  // kEditorRequestWindow ever answers one
    // Whether the host answers the menus itself, with any id it picks
    // (forced, grayed, foreign); on Windows the module tracks them itself.
    bool menusOffered() const;
    // Lets the module show its own pop-up menus on a real window, answered by
    // a chooser thread (Windows); false with why when they cannot be shown.
    bool answerRealMenus(std::string& why);

    // The host closes the object (kEditorClose) from inside this request, or
    // with kCloseInMenu from inside the tracked menu; kNeverClose: never.
    static constexpr int32_t kNeverClose = -1;
    static constexpr int32_t kCloseInMenu = -2;
    int32_t closeInside = kNeverClose;
    bool closedInside() const { return closedInside_; }
    // Requests that arrived after that close, which should be none.
    int64_t requestsAfterClose() const;

    MenuTally menus;
    // When not 0, every menu is answered with this id.
    int32_t forcedMenuChoice = 0;

  private:
    void requestArrived(host::EditorSession& session, int32_t request, CorvaneWord a,
                        void* c) override;
    int32_t chooseFromMenu(const host::MenuCopy& menu);
    void closeFromInside();
    void mouseDownOnRealMenus(int32_t x, int32_t y, int32_t extra);

    std::unique_ptr<host::EditorSession> session_;
    bool closedInside_ = false;
    Random& random_;
    std::string problem_;
    bool textFromEditor_ = false;
    bool sawNullText_ = false;
    std::vector<uint32_t> pixels_;
    RealMenus* realMenus_ = nullptr;
};

// host::kWavePairs "(x,y)" pairs back to back, each number finite in
// decimal and as the single-precision position and level it stands for.
bool isFiniteWaveText(const std::string& text, std::string& why);

}  // namespace corvane::validate
