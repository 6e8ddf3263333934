// A test host for the UI binary: loads it with dlopen, finds its descriptor,
// makes it in a parent window of the host's own with the features an LV2 host
// gives, calls its idle interface and keeps what it writes.
#pragma once

#include <X11/Xlib.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

#include "patch_atoms.h"

namespace corvane::lv2test {

struct UiOptions {
    float scaleFactor = 0.0f;  // ui:scaleFactor among the options; 0 gives none
};

class UiTestHost {
  public:
    static constexpr int kParentWidth = 640;   // pixels
    static constexpr int kParentHeight = 480;  // pixels

    // display: the test's own connection, for the parent window.
    explicit UiTestHost(Display* display);
    ~UiTestHost();  // cleans the UI up and unloads the binary
    UiTestHost(const UiTestHost&) = delete;
    UiTestHost& operator=(const UiTestHost&) = delete;

    // The binary kUiBinary of the bundle; false with the reason.
    bool load(const std::string& bundlePath, std::string& error);
    bool instantiate(const UiOptions& options, std::string& error);
    void idle();
    // A port event of the DSP's, in atom:eventTransfer.
    void portEvent(uint32_t port, const std::vector<uint64_t>& atom);
    // The host resizes the UI through its extension data; its answer.
    int resize(int width, int height);
    void cleanup();

    Window parent() const { return parent_; }
    Window widget() const { return widget_; }
    const std::vector<PortWrite>& writes() const { return writes_; }
    // The size the UI told through ui:resize; 0 × 0 until then.
    int toldWidth() const { return toldWidth_; }
    int toldHeight() const { return toldHeight_; }
    LV2_URID_Map& map() { return map_; }

  private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                      const void* buffer);
    static int told(LV2UI_Feature_Handle handle, int width, int height);

    Display* display_;
    std::string bundlePath_;
    void* library_ = nullptr;
    const LV2UI_Descriptor* descriptor_ = nullptr;
    LV2UI_Handle ui_ = nullptr;
    Window parent_ = 0;
    Window widget_ = 0;
    std::map<std::string, LV2_URID> uris_;
    LV2_URID_Map map_{this, &UiTestHost::mapUri};
    LV2UI_Resize resizeFeature_{this, &UiTestHost::told};
    float scaleFactor_ = 0.0f;
    std::vector<PortWrite> writes_;
    int toldWidth_ = 0;
    int toldHeight_ = 0;
};

}  // namespace corvane::lv2test
