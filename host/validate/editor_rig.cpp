// The editor rig: one editor object, the host's side of its requests, and
// guarded paints.
#include "validate/editor_rig.h"

#include <cmath>
#include <cstring>

#include "core/number_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <corvane/portable_surface.h>
#endif

namespace corvane::validate {
namespace {

constexpr int32_t kEditorObjectType = 2;
constexpr int32_t kHostValue = 0x3D17;
constexpr uint32_t kPixelMarker = 0xA5C3E1F7u;  // its top byte is never a colour's
constexpr std::size_t kGuardPixels = 1024;
constexpr int kPairs = 31;
constexpr uint32_t kGrayed = 0x0001;
constexpr uint32_t kSubmenu = 0x0010;
constexpr uint32_t kDivider = 0x0800;
constexpr int32_t kMostMenuItems = 256;
constexpr int kMostMenuDepth = 4;

#ifndef _WIN32
extern "C" int32_t trackMenu(void* context, const CorvaneMenu* menu, int32_t, int32_t) {
    return static_cast<EditorRig*>(context)->chooseFromMenu(menu);
}

struct MenuIds {
    std::vector<int32_t> enabled;
    std::vector<int32_t> grayed;
    bool malformed = false;
};

void collect(const CorvaneMenu* menu, int depth, MenuIds& ids) {
    if (menu == nullptr || depth > kMostMenuDepth || menu->itemCount < 0 ||
        menu->itemCount > kMostMenuItems || (menu->itemCount > 0 && menu->items == nullptr)) {
        ids.malformed = true;
        return;
    }
    for (int32_t i = 0; i < menu->itemCount; ++i) {
        const CorvaneMenuItem& item = menu->items[i];
        if (item.text == nullptr) {
            ids.malformed = true;
        }
        if ((item.flags & kSubmenu) != 0) {
            collect(item.submenu, depth + 1, ids);
        } else if ((item.flags & kDivider) == 0) {
            ((item.flags & kGrayed) != 0 ? ids.grayed : ids.enabled).push_back(item.id);
        }
    }
}
#endif

bool readPair(const std::string& text, std::size_t& at, std::string& why) {
    if (at >= text.size() || text[at] != '(') {
        why = "pair does not start with (";
        return false;
    }
    const std::size_t comma = text.find(',', at);
    const std::size_t close = text.find(')', at);
    if (comma == std::string::npos || close == std::string::npos || comma > close) {
        why = "pair without , or )";
        return false;
    }
    double x = 0.0;
    double y = 0.0;
    if (!host::parseDecimal(text.substr(at + 1, comma - at - 1), x) ||
        !host::parseDecimal(text.substr(comma + 1, close - comma - 1), y)) {
        why = "pair " + text.substr(at, close - at + 1) + " holds no finite decimal numbers";
        return false;
    }
    const float position =
        static_cast<float>((static_cast<double>(static_cast<float>(x)) + 5.0) * 10.0);
    const float level =
        static_cast<float>((5.0 - static_cast<double>(static_cast<float>(y))) * 10.0);
    if (!std::isfinite(position) || !std::isfinite(level)) {
        why = "pair " + text.substr(at, close - at + 1) + " gives a level that is not finite";
        return false;
    }
    at = close + 1;
    return true;
}

}  // namespace

bool isFiniteWaveText(const std::string& text, std::string& why) {
    std::size_t at = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        if (!readPair(text, at, why)) {
            why += " (pair " + std::to_string(pair) + ")";
            return false;
        }
    }
    if (at != text.size()) {
        why = "text goes on after 31 pairs";
        return false;
    }
    return true;
}

EditorRig::EditorRig(MakeModuleFunction makeModule, Random& random) : random_(random) {
#ifndef _WIN32
    auto* window = new CorvaneWindow{this, trackMenu};
    window_ = window;
#endif
    void* made = nullptr;
    {
        host::PendingTarget pending(*this);
        made = makeModule(0, kEditorObjectType, host::hostCallback(), kHostValue);
    }
    if (made == nullptr) {
        problem_ = "makeModule(0, 2) returned null";
        return;
    }
    auto* record = static_cast<EditorHostRecord*>(made);
    if (record->magic != kEditorRecordMagic || record->dispatcher == nullptr ||
        record->object == nullptr) {
        problem_ = "makeModule(0, 2) returned a record without magic, dispatcher or object";
        return;
    }
    record_ = record;
    host::registerRecord(record_, *this);
}

EditorRig::~EditorRig() {
    close();
#ifndef _WIN32
    delete static_cast<CorvaneWindow*>(window_);
#endif
}

bool EditorRig::menusOffered() const {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

CorvaneWord EditorRig::dispatch(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d) {
    if (record_ == nullptr || (closedInside_ && dispatchDepth_ == 0)) {
        return 0;
    }
    ++dispatchDepth_;
    const CorvaneWord result = record_->dispatcher(record_, opcode, a, b, c, d);
    --dispatchDepth_;
    if (closedInside_ && dispatchDepth_ == 0) {
        // The object is gone now that its outermost call returned; requests
        // that arrived meanwhile were counted under its record.
        host::unregisterRecord(record_);
        record_ = nullptr;
    }
    return result;
}

void EditorRig::closeFromInside() {
    closedInside_ = true;
    closeInside = kNeverClose;
    record_->dispatcher(record_, kEditorClose, 0, 0, nullptr, 0.0f);
}

void EditorRig::open() {
    dispatch(kEditorOpen, 1);
}

CorvaneWord EditorRig::close() {
    if (record_ == nullptr || closedInside_) {
        return 0;
    }
    const CorvaneWord result = dispatch(kEditorClose);
    host::unregisterRecord(record_);
    record_ = nullptr;
    return result;
}

void EditorRig::mouse(int32_t opcode, int32_t x, int32_t y, int32_t extra) {
    float d;
    std::memcpy(&d, &extra, sizeof d);
    dispatch(opcode, x, y, &view, d);
}

void EditorRig::hostSetsText(const std::string* text) {
    pinIsNull_ = text == nullptr;
    pinText_ = text != nullptr ? *text : std::string();
    textFromEditor_ = false;
    dispatch(kEditorPinChanged, static_cast<CorvaneWord>(random_.between(-2, 6)));
}

bool EditorRig::paint(int32_t surfaceWidth, int32_t surfaceHeight, int32_t paddingPixels) {
#ifdef _WIN32
    (void)paddingPixels;
    const int32_t width = surfaceWidth > 0 ? surfaceWidth : 1;
    const int32_t height = surfaceHeight > 0 ? surfaceHeight : 1;
    HDC memory = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    dispatch(kEditorPaint, reinterpret_cast<CorvaneWord>(memory), 0, &view);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return true;
#else
    const std::size_t strideWords =
        static_cast<std::size_t>(surfaceWidth) + static_cast<std::size_t>(paddingPixels);
    const std::size_t area = strideWords * static_cast<std::size_t>(surfaceHeight);
    pixels_.assign(area + 2 * kGuardPixels, kPixelMarker);
    CorvaneSurface surface;
    surface.pixels = pixels_.data() + kGuardPixels;
    surface.width = surfaceWidth;
    surface.height = surfaceHeight;
    surface.stride = static_cast<int32_t>(strideWords * sizeof(uint32_t));
    surface.penColor = random_.bits32() & 0xFFFFFFu;
    const int64_t roll = random_.between(0, 9);
    surface.penWidth = roll < 8   ? 1
                       : roll < 9 ? static_cast<int32_t>(random_.between(-3, 12))
                                  : static_cast<int32_t>(random_.bits32());
    dispatch(kEditorPaint, reinterpret_cast<CorvaneWord>(&surface), 0, &view);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const bool inside =
            i >= kGuardPixels && i < kGuardPixels + area &&
            (i - kGuardPixels) % strideWords < static_cast<std::size_t>(surfaceWidth);
        if (!inside && pixels_[i] != kPixelMarker) {
            const int64_t at = static_cast<int64_t>(i) - static_cast<int64_t>(kGuardPixels);
            problem_ = "paint wrote outside a " + std::to_string(surfaceWidth) + "x" +
                       std::to_string(surfaceHeight) + " surface (stride " +
                       std::to_string(strideWords) + " pixels) at pixel word " +
                       std::to_string(at) + ", view " + std::to_string(view.width) + "x" +
                       std::to_string(view.height);
            return false;
        }
    }
    return true;
#endif
}

int32_t EditorRig::chooseFromMenu(const void* menuRecord) {
#ifdef _WIN32
    (void)menuRecord;
    return 0;
#else
    ++menus.shown;
    if (closeInside == kCloseInMenu && dispatchDepth_ > 0) {
        closeFromInside();
    }
    MenuIds ids;
    collect(static_cast<const CorvaneMenu*>(menuRecord), 0, ids);
    if (ids.malformed) {
        problem_ = "the module handed trackMenu a malformed menu";
    }
    if (forcedMenuChoice != 0) {
        ++menus.chosen;
        return forcedMenuChoice;
    }
    const int64_t roll = random_.between(0, 99);
    if (roll < 15 || (ids.enabled.empty() && ids.grayed.empty())) {
        ++menus.dismissed;
        return 0;
    }
    if (roll < 25 && !ids.grayed.empty()) {
        ++menus.grayed;
        return ids.grayed[random_.between(0, ids.grayed.size() - 1)];
    }
    if (roll < 35) {
        ++menus.foreign;
        return random_.perMille(500) ? static_cast<int32_t>(random_.between(-1000, 2000))
                                     : static_cast<int32_t>(random_.bits32());
    }
    if (ids.enabled.empty()) {
        ++menus.dismissed;
        return 0;
    }
    ++menus.chosen;
    return ids.enabled[random_.between(0, ids.enabled.size() - 1)];
#endif
}

CorvaneWord EditorRig::answerRequest(int32_t request, CorvaneWord a, int32_t, void* c, float) {
    if (closedInside_) {
        ++requestsAfterClose_;
        return 0;
    }
    if (request == closeInside && dispatchDepth_ > 0) {
        closeFromInside();
        return 0;
    }
    switch (request) {
        case kEditorRequestSetPinText: {
            if (c == nullptr) {
                sawNullText_ = true;
                pinText_.clear();
            } else {
                pinText_ = static_cast<const char*>(c);
            }
            pinIsNull_ = false;
            textFromEditor_ = true;
            if (echoInsideSet && setDepth_ < 2) {
                ++setDepth_;
                dispatch(kEditorPinChanged, 0);
                --setDepth_;
            }
            return 1;
        }
        case kEditorRequestGetPinText:
            return pinIsNull_ ? 0 : reinterpret_cast<CorvaneWord>(pinText_.c_str());
        case kEditorRequestCapture:
            captured_ = captured_ || honourCapture;
            return 0;
        case kEditorRequestRelease:
            captured_ = false;
            return 0;
        case kEditorRequestIsCaptured:
            return captured_ ? 1 : 0;
        case kEditorRequestParentView:
            return a + 1;
        case kEditorRequestWindow:
            if (windowAvailable && window_ != nullptr &&
                a >= static_cast<CorvaneWord>(view.window) + kWindowChainLength) {
                return reinterpret_cast<CorvaneWord>(window_);
            }
            return 0;
        case kEditorRequestToScreen:
            if (c != nullptr) {
                auto* point = static_cast<PanelPoint*>(c);
                // Wrapping, as a host's own arithmetic might.
                point->x = static_cast<int32_t>(static_cast<uint32_t>(point->x) + 400u);
                point->y = static_cast<int32_t>(static_cast<uint32_t>(point->y) + 300u);
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace corvane::validate
