// The editor rig: one editor object behind the host core's session, with
// hostile answers, guarded paints and random menu choices.
#include "validate/editor_rig.h"

#include <cmath>
#include <cstring>

#include "core/number_text.h"
#include "core/patch.h"
#include "core/wave_pairs.h"

#ifdef _WIN32
#include <windows.h>

#include "validate/real_menus_windows.h"
#else
#include <corvane/portable_surface.h>
#endif

namespace corvane::validate {
namespace {

// Plays the host for one editor object and records what the module does wrong. Calls go through
// the session to the module, and the module's requests and menus come back into requestArrived and
// chooseFromMenu while such a call is still running. Those callbacks store their findings in the
// rig's fields, which the caller reads once the call returns. Apart from dispatch, open, close and
// requestsAfterClose, the driving methods use the session unchecked, so made() must be true first.
constexpr uint32_t kPixelMarker = 0xA5C3E1F7u;  // its top byte is never a colour's
constexpr std::size_t kGuardPixels = 1024;
constexpr int32_t kEditorShapePin = host::ProductPins::kEditorShapePin;

struct MenuIds {
    std::vector<int32_t> enabled;
    std::vector<int32_t> grayed;
};

// Flattens the menu tree into the ids that can be answered. An item that opens a submenu adds its
// children and not its own id, and dividers are dropped.
void collect(const host::MenuCopy& menu, MenuIds& ids) {
    for (const host::MenuItemCopy& item : menu) {
        if (item.opensSubmenu()) {
            collect(item.submenu, ids);
        } else if (!item.divider()) {
            (item.grayed() ? ids.grayed : ids.enabled).push_back(item.id);
        }
    }
}

// On success at stands just past the pair, ready for the next one; on failure why holds the
// reason.
bool readPair(const std::string& text, std::size_t& at, std::string& why) {
    const std::size_t begin = at;
    host::WavePair pair;
    if (!host::readWavePair(text, at, pair)) {
        // The bounds test comes first because the text may already have ended at this place.
        why = begin < text.size() && text[begin] == '(' ? "pair without one , before its )"
                                                        : "pair does not start with (";
        return false;
    }
    const std::string written = text.substr(begin, at - begin);
    double x = 0.0;
    double y = 0.0;
    if (!host::parseDecimal(pair.x, x) || !host::parseDecimal(pair.y, y)) {
        why = "pair " + written + " holds no finite decimal numbers";
        return false;
    }
    // Maps x from -5..5 to a position of 0..100, and y from 5..-5 to a level of 0..100. Finite
    // input can still fail: an x of 4e37 fits a float, but ten times that is above the largest
    // float, about 3.4e38.
    const float position =
        static_cast<float>((static_cast<double>(static_cast<float>(x)) + 5.0) * 10.0);
    const float level =
        static_cast<float>((5.0 - static_cast<double>(static_cast<float>(y))) * 10.0);
    if (!std::isfinite(position) || !std::isfinite(level)) {
        why = "pair " + written + " gives a level that is not finite";
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first bad pair and adds its index, counted from 0, to the reason.
bool isFiniteWaveText(const std::string& text, std::string& why) {
    std::size_t at = 0;
    for (std::size_t pair = 0; pair < host::kWavePairs; ++pair) {
        if (!readPair(text, at, why)) {
            why += " (pair " + std::to_string(pair) + ")";
            return false;
        }
    }
    if (at != text.size()) {
        why = "text goes on after " + std::to_string(host::kWavePairs) + " pairs";
        return false;
    }
    return true;
}

EditorRig::EditorRig(MakeModuleFunction makeModule, Random& random) : random_(random) {
    host::ModuleEntryPoints module;
    module.makeModule = makeModule;
    session_ = host::EditorSession::create(module, problem_);
    if (session_ == nullptr) {
        return;
    }
    // Both hooks hold this rig's address, so it must stay where it was built; that is why copying
    // is deleted.
    session_->setRequestObserver(this);
    session_->menuWindow().setChooser(
        [this](const host::MenuCopy& menu) { return chooseFromMenu(menu); });
}

bool EditorRig::menusOffered() const {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

// Success sets realMenus_, which from then on makes mouse() send presses through
// mouseDownOnRealMenus.
bool EditorRig::answerRealMenus(std::string& why) {
#ifdef _WIN32
    realMenus_ = RealMenus::get(why);
    if (realMenus_ == nullptr) {
        return false;
    }
    session_->setWindowHandle(realMenus_->window());
    return true;
#else
    why = "no real pop-up menus on this build";
    return false;
#endif
}

void EditorRig::mouseDownOnRealMenus(int32_t x, int32_t y, int32_t extra) {
#ifdef _WIN32
    // The chooser must be ready before the press, because the module tracks its menu inside that
    // call. The forked generator spares the chooser thread from sharing random_.
    realMenus_->startCall(random_.fork());
    session_->mouseDown(x, y, extra);
    RealMenuCounts counts;
    std::string why;
    // An earlier problem is kept, so the first one is reported.
    if (!realMenus_->finishCall(counts, why) && problem_.empty()) {
        problem_ = why;
    }
    menus.shown += counts.shown;
    menus.chosen += counts.chosen;
    menus.dismissed += counts.escaped;
    menus.clickedOutside += counts.clickedOutside;
#else
    session_->mouseDown(x, y, extra);
#endif
}

CorvaneWord EditorRig::dispatch(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d) {
    return session_ != nullptr ? session_->dispatch(opcode, a, b, c, d) : 0;
}

void EditorRig::closeFromInside() {
    closedInside_ = true;
    // Disarmed before closing, so that a request arriving during the close cannot start a second
    // one.
    closeInside = kNeverClose;
    session_->close();
}

void EditorRig::open() {
    if (session_ != nullptr) {
        session_->open();
    }
}

CorvaneWord EditorRig::close() {
    return session_ != nullptr ? session_->close() : 0;
}

const ViewRecord& EditorRig::view() const {
    return session_->view();
}

void EditorRig::setViewSize(int32_t width, int32_t height) {
    session_->setViewSize(width, height);
}

void EditorRig::setHonourCapture(bool honour) {
    session_->setHoldsPointer(honour);
}

void EditorRig::setEchoInsideSet(bool echo) {
    session_->setReportsOwnChanges(echo);
}

// Real menus get their own window, menus answered by the host get the session's handle, and in all
// other cases the handle is 0.
void EditorRig::setWindowAvailable(bool available) {
#ifdef _WIN32
    if (realMenus_ != nullptr) {
        session_->setWindowHandle(available ? realMenus_->window() : 0);
        return;
    }
#endif
    session_->setWindowHandle(available && menusOffered() ? session_->menuWindow().handle() : 0);
}

int64_t EditorRig::requestsAfterClose() const {
    return session_ != nullptr ? session_->requestsAfterClose() : 0;
}

const std::string& EditorRig::pinText() const {
    return session_->pinText(kEditorShapePin);
}

void EditorRig::mouse(int32_t opcode, int32_t x, int32_t y, int32_t extra) {
    switch (opcode) {
        case kEditorMouseDown:
            if (realMenus_ != nullptr) {
                mouseDownOnRealMenus(x, y, extra);
            } else {
                session_->mouseDown(x, y, extra);
            }
            break;
        case kEditorMouseUp:
            session_->mouseUp(x, y, extra);
            break;
        case kEditorMouseMove:
            session_->mouseMove(x, y, extra);
            break;
        default:
            break;
    }
}

void EditorRig::hostSetsText(const std::string* text) {
    if (text != nullptr) {
        session_->storePinText(kEditorShapePin, *text);
    } else {
        session_->forgetPinText(kEditorShapePin);
    }
    // Cleared before the notification, since the module may set the pin while handling it;
    // clearing afterwards would wipe out that mark and skip the check of its text. The store comes
    // earlier still, so a request for the text gets the new answer.
    textFromEditor_ = false;
    session_->notifyPinChanged(static_cast<int32_t>(random_.between(-2, 6)));
}

bool EditorRig::paint(int32_t surfaceWidth, int32_t surfaceHeight, int32_t paddingPixels) {
#ifdef _WIN32
    (void)paddingPixels;
    // A bitmap section needs at least one pixel each way, so empty sizes are raised to 1.
    const int32_t width = surfaceWidth > 0 ? surfaceWidth : 1;
    const int32_t height = surfaceHeight > 0 ? surfaceHeight : 1;
    HDC memory = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    session_->paintOn(reinterpret_cast<CorvaneWord>(memory));
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return true;
#else
    // A width of 5 with padding 2 gives 7 words a row; three rows make an area of 21 and, with
    // both guards, a buffer of 2069 words.
    const std::size_t strideWords =
        static_cast<std::size_t>(surfaceWidth) + static_cast<std::size_t>(paddingPixels);
    const std::size_t area = strideWords * static_cast<std::size_t>(surfaceHeight);
    // Refills the whole buffer, so marks from an earlier paint cannot be taken for this one's.
    pixels_.assign(area + 2 * kGuardPixels, kPixelMarker);
    CorvaneSurface surface;
    surface.pixels = pixels_.data() + kGuardPixels;
    surface.width = surfaceWidth;
    surface.height = surfaceHeight;
    surface.stride = static_cast<int32_t>(strideWords * sizeof(uint32_t));
    // The top byte is cleared, so a pixel in the pen colour cannot equal the marker and hide a
    // stray write.
    surface.penColor = random_.bits32() & 0xFFFFFFu;
    const int64_t roll = random_.between(0, 9);
    // Eight paints in ten use width 1, one uses -3 to 12 and one uses any 32-bit value.
    surface.penWidth = roll < 8   ? 1
                       : roll < 9 ? static_cast<int32_t>(random_.between(-3, 12))
                                  : static_cast<int32_t>(random_.bits32());
    session_->paintOn(reinterpret_cast<CorvaneWord>(&surface));
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        // With width 5 and padding 2, word 1028 is the last pixel of the first row and word 1029
        // is padding. An empty surface may have a stride of 0; its area is then 0 too, and the
        // range test fails before the division is reached.
        const bool inside =
            i >= kGuardPixels && i < kGuardPixels + area &&
            (i - kGuardPixels) % strideWords < static_cast<std::size_t>(surfaceWidth);
        if (!inside && pixels_[i] != kPixelMarker) {
            // Counted from the first pixel, so a negative number means a write before the surface.
            // The signed types keep it from wrapping.
            const int64_t at = static_cast<int64_t>(i) - static_cast<int64_t>(kGuardPixels);
            problem_ = "paint wrote outside a " + std::to_string(surfaceWidth) + "x" +
                       std::to_string(surfaceHeight) + " surface (stride " +
                       std::to_string(strideWords) + " pixels) at pixel word " +
                       std::to_string(at) + ", view " + std::to_string(view().width) + "x" +
                       std::to_string(view().height);
            return false;
        }
    }
    return true;
#endif
}

int32_t EditorRig::chooseFromMenu(const host::MenuCopy& menu) {
    ++menus.shown;
    // The close happens while the module waits for its answer, and a normal answer still follows.
    if (closeInside == kCloseInMenu && session_->insideCall()) {
        closeFromInside();
    }
    MenuIds ids;
    collect(menu, ids);
    if (session_->menuWindow().menuMalformed()) {
        problem_ = "the module handed trackMenu a malformed menu";
    }
    if (forcedMenuChoice != 0) {
        ++menus.chosen;
        return forcedMenuChoice;
    }
    // Rolls below 15 dismiss, 15 to 24 pick a grayed item, 25 to 34 a foreign id and the rest an
    // enabled one. With no grayed items, 15 to 24 give foreign ids as well.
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
    // Reached when the menu has grayed items alone; an index range for an empty list would wrap
    // below zero.
    if (ids.enabled.empty()) {
        ++menus.dismissed;
        return 0;
    }
    ++menus.chosen;
    return ids.enabled[random_.between(0, ids.enabled.size() - 1)];
}

// A request that sets off the close is not recorded, so its text does not count as the editor's.
void EditorRig::requestArrived(host::EditorSession&, int32_t request, CorvaneWord, void* c) {
    if (request == closeInside && session_->insideCall()) {
        closeFromInside();
        return;
    }
    if (request == kEditorRequestSetPinText) {
        // Stays set once a null text was seen, even if a proper text follows before the next
        // inspection.
        sawNullText_ = sawNullText_ || c == nullptr;
        textFromEditor_ = true;
    }
}

}  // namespace corvane::validate
