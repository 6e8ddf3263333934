// The menu side of a fake host: a chain of views outward from the panel's,
// the window each answers, the screen conversion of kEditorRequestToScreen, a
// CorvaneWindow that writes down every menu it is asked to track, and a rig
// that clicks the panel's menu buttons through the portable menus.
#pragma once

#include <corvane/editor_host_record.h>
#include <corvane/portable_surface.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "panel/wave_editor_panel.h"
#include "platform/menu_portable.h"
#include "support/fake_editor_host.h"

namespace corvane::testing {

// One item as the host saw it, with a copy of its submenu.
struct SeenItem {
    std::string text;
    int32_t id;
    uint32_t flags;
    std::vector<SeenItem> submenu;
};
using SeenMenu = std::vector<SeenItem>;

inline bool operator==(const SeenItem& a, const SeenItem& b) {
    return a.text == b.text && a.id == b.id && a.flags == b.flags && a.submenu == b.submenu;
}

inline std::ostream& operator<<(std::ostream& out, const SeenItem& item) {
    out << "{\"" << item.text << "\" " << item.id << " 0x" << std::hex << item.flags << std::dec;
    for (const SeenItem& sub : item.submenu) {
        out << " " << sub;
    }
    return out << "}";
}

inline SeenMenu copyMenu(const CorvaneMenu* menu) {
    SeenMenu items;
    if (menu == nullptr) {
        return items;
    }
    for (int32_t i = 0; i < menu->itemCount; ++i) {
        const CorvaneMenuItem& item = menu->items[i];
        items.push_back(SeenItem{item.text != nullptr ? item.text : "<null>", item.id, item.flags,
                                 copyMenu(item.submenu)});
    }
    return items;
}

// The host's window record: answers every tracked menu with `answer`.
class RecordingWindow {
  public:
    explicit RecordingWindow(const FakeEditorHost* host = nullptr)
        : host_(host), record_{this, &RecordingWindow::track} {}
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    CorvaneWord handle() const { return reinterpret_cast<CorvaneWord>(&record_); }

    int32_t answer = 0;
    std::vector<SeenMenu> menus;               // every tracked menu, in order
    std::vector<PanelPoint> points;            // where each was shown
    std::vector<std::size_t> hostCallsBefore;  // host requests made before each

  private:
    static int32_t track(void* context, const CorvaneMenu* menu, int32_t x, int32_t y) {
        auto* self = static_cast<RecordingWindow*>(context);
        self->menus.push_back(copyMenu(menu));
        self->points.push_back(PanelPoint{x, y});
        self->hostCallsBefore.push_back(self->host_ != nullptr ? self->host_->calls.size() : 0);
        return self->answer;
    }

    const FakeEditorHost* host_;
    CorvaneWindow record_;
};

// Answers kEditorRequestWindow, kEditorRequestParentView and
// kEditorRequestToScreen for a FakeEditorHost while it lives.
class FakeMenuHost {
  public:
    explicit FakeMenuHost(FakeEditorHost& host) : host_(host) {
        host_.answerOther = [this](int32_t request, CorvaneWord a, void* c) {
            return answer(request, a, c);
        };
    }
    ~FakeMenuHost() { host_.answerOther = nullptr; }
    FakeMenuHost(const FakeMenuHost&) = delete;
    FakeMenuHost& operator=(const FakeMenuHost&) = delete;

    std::map<CorvaneWord, CorvaneWord> outerView;  // kEditorRequestParentView; 0 when absent
    std::map<CorvaneWord, CorvaneWord> windowOf;   // kEditorRequestWindow; 0 when absent
    PanelPoint screenOffset{400, 300};             // added by kEditorRequestToScreen
    std::vector<PanelPoint> pointsToConvert;       // as kEditorRequestToScreen received them

  private:
    static CorvaneWord lookUp(const std::map<CorvaneWord, CorvaneWord>& table, CorvaneWord key) {
        const auto found = table.find(key);
        return found == table.end() ? 0 : found->second;
    }

    CorvaneWord answer(int32_t request, CorvaneWord a, void* c) {
        switch (request) {
            case kEditorRequestParentView:
                return lookUp(outerView, a);
            case kEditorRequestWindow:
                return lookUp(windowOf, a);
            case kEditorRequestToScreen:
                if (c != nullptr) {
                    auto* point = static_cast<PanelPoint*>(c);
                    pointsToConvert.push_back(*point);
                    point->x += screenOffset.x;
                    point->y += screenOffset.y;
                }
                return 0;
            default:
                return 0;
        }
    }

    FakeEditorHost& host_;
};

// The panel's view, the view around it, and the one that has a window.
inline constexpr CorvaneWord kPanelView = 0x100;
inline constexpr CorvaneWord kFrameView = 0x200;
inline constexpr CorvaneWord kOwnerView = 0x300;

// A click on each menu button.
inline constexpr PanelPoint kWaveButton{10, 5};
inline constexpr PanelPoint kEditButton{50, 5};
inline constexpr PanelPoint kModeButton{90, 5};

// A panel of 150 by 100 pixels on a host whose window answers each menu with
// a chosen id. The panel is not opened.
class MenuRig {
  public:
    MenuRig() {
        menuHost.outerView = {{kPanelView, kFrameView}, {kFrameView, kOwnerView}};
        menuHost.windowOf = {{kOwnerView, window.handle()}};
    }

    // The menu stages of a mouse-down, through the portable menus: the menu
    // shown at the point answers `answer`, the command runs and is published.
    void click(PanelPoint point, int32_t answer) {
        window.answer = answer;
        const int32_t chosen = panel.showContextMenu(menus, view, point.x, point.y);
        if (panel.runMenuCommand(chosen)) {
            panel.publishWave();
        }
    }

    // The menu that the last click showed.
    const SeenMenu& lastMenu() const { return window.menus.back(); }

    FakeEditorHost host;
    FakeMenuHost menuHost{host};
    RecordingWindow window{&host};
    WaveEditorPanel panel{FakeEditorHost::callback(), 0};
    platform::PortableMenus menus;
    ViewRecord view{150, 100, kPanelView};
};

}  // namespace corvane::testing
