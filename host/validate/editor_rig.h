// A host for one editor object that a check drives through its record: it
// keeps the "shape" text, holds the pointer, answers the view chain and the
// menu window, and paints into guarded pixel buffers.
#pragma once

#include <corvane/editor_host_record.h>
#include <corvane/module_properties.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/callback_directory.h"
#include "validate/random.h"

namespace corvane::validate {

// How the rig answers the module's menus.
struct MenuTally {
    int64_t shown = 0;
    int64_t chosen = 0;     // an offered, enabled id
    int64_t dismissed = 0;  // 0
    int64_t grayed = 0;     // a grayed item's id
    int64_t foreign = 0;    // an id the menu does not offer
};

class EditorRig final : public host::CallbackTarget {
  public:
    static constexpr int32_t kWindowChainLength = 3;  // views outward before one with a window

    EditorRig(MakeModuleFunction makeModule, Random& random);
    ~EditorRig();
    EditorRig(const EditorRig&) = delete;
    EditorRig& operator=(const EditorRig&) = delete;

    bool made() const { return record_ != nullptr; }
    const std::string& problem() const { return problem_; }

    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f);
    void open();
    CorvaneWord close();

    ViewRecord view{150, 100, 0x100};
    void mouse(int32_t opcode, int32_t x, int32_t y, int32_t extra);
    // The host sets the pin (null for a null answer to request 7) and reports it.
    void hostSetsText(const std::string* text);
    // Paints into a fresh guarded surface of the given size; false with
    // problem() when the module wrote outside it.
    bool paint(int32_t surfaceWidth, int32_t surfaceHeight, int32_t paddingPixels);

    // Whether the pin's text was last set by the editor, and that text.
    bool textFromEditor() const { return textFromEditor_; }
    const std::string& pinText() const { return pinText_; }
    bool sawNullText() const { return sawNullText_; }

    // Host behaviour the check varies.
    bool honourCapture = true;
    bool echoInsideSet = true;    // report the change from inside request 6
    bool windowAvailable = true;  // request 12 ever answers a window
    bool menusOffered() const;    // whether this build's menus can be driven

    // The host closes the object (opcode 1) from inside this request, or
    // with kCloseInMenu from inside the tracked menu; kNeverClose: never.
    static constexpr int32_t kNeverClose = -1;
    static constexpr int32_t kCloseInMenu = -2;
    int32_t closeInside = kNeverClose;
    bool closedInside() const { return closedInside_; }
    // Requests that arrived after that close, which should be none.
    int64_t requestsAfterClose() const { return requestsAfterClose_; }

    MenuTally menus;
    // When not 0, every menu is answered with this id.
    int32_t forcedMenuChoice = 0;

    CorvaneWord answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c, float d) override;

    // Called by the menu window's track function.
    int32_t chooseFromMenu(const void* menu);

  private:
    void closeFromInside();

    EditorHostRecord* record_ = nullptr;
    int32_t dispatchDepth_ = 0;
    bool closedInside_ = false;
    int64_t requestsAfterClose_ = 0;
    Random& random_;
    std::string problem_;
    std::string pinText_;
    bool pinIsNull_ = false;
    bool textFromEditor_ = false;
    bool sawNullText_ = false;
    bool captured_ = false;
    int32_t setDepth_ = 0;
    std::vector<uint32_t> pixels_;
    void* window_ = nullptr;  // the platform's window record or handle
};

// 31 "(x,y)" pairs back to back, each number finite in decimal and as the
// single-precision position and level it stands for.
bool isFiniteWaveText(const std::string& text, std::string& why);

}  // namespace corvane::validate
