// The editor session: the host's half of the conversation with an editor object.
#include "core/editor_session.h"

#include <cstring>

namespace corvane::host {
namespace {

const ObjectKind kEditorKind{EditorSession::kEditorObjectType, kEditorRecordMagic, kEditorClose,
                             "editor"};

// Each session tells its object a value of its own.
int32_t nextHostValue = 1;

constexpr int32_t kOpenFlag = 1;      // the a argument of kEditorOpen that sets the flag
constexpr CorvaneWord kNoView = 0;    // beyond the outermost view
constexpr CorvaneWord kAnswered = 1;  // a request that did what was asked

}  // namespace

std::unique_ptr<EditorSession> EditorSession::create(const ModuleEntryPoints& module,
                                                     std::string& error) {
    // The constructor is private, so make_unique cannot reach it. If makeObject fails, the
    // returned null drops the session and its destructor runs.
    std::unique_ptr<EditorSession> session(new EditorSession());
    if (!session->makeObject(module, error)) {
        return nullptr;
    }
    return session;
}

EditorSession::EditorSession() : ObjectSession(kEditorKind, nextHostValue++) {
#ifndef _WIN32
    // This is the address of a record inside the session itself, so it is valid just as long as
    // the session lives.
    windowHandle_ = menuWindow_.handle();
#endif
}

// Closing happens here and not in a base destructor: a request that arrives meanwhile needs this
// class's answerRequest and its members, which are gone by the time the base is destroyed.
EditorSession::~EditorSession() {
    close();
}

CorvaneWord EditorSession::open() {
    return dispatch(kEditorOpen, kOpenFlag);
}

// The static string lets a missing pin be answered by reference. A caller cannot tell it from a
// pin whose stored text is empty; kEditorRequestGetPinText does make that difference.
const std::string& EditorSession::pinText(int32_t pin) const {
    static const std::string empty;
    const auto found = pinTexts_.find(pin);
    return found != pinTexts_.end() ? found->second : empty;
}

void EditorSession::storePinText(int32_t pin, std::string text) {
    pinTexts_[pin] = std::move(text);
}

void EditorSession::setPinText(int32_t pin, std::string text) {
    // Stored before the report, so that an object asking for the text while it handles the change
    // finds the new one.
    storePinText(pin, std::move(text));
    notifyPinChanged(pin);
}

void EditorSession::forgetPinText(int32_t pin) {
    pinTexts_.erase(pin);
}

void EditorSession::notifyPinChanged(int32_t pin) {
    dispatch(kEditorPinChanged, pin);
}

PanelImage EditorSession::paint(const PaintSettings& settings) {
    PanelCanvas canvas(view_.width, view_.height, settings);
    // Cleared before the dispatch, so a repaint requested during painting stays pending for the
    // next round.
    repaintPending_ = false;
    if (canvas.deviceContext() != 0) {
        dispatch(kEditorPaint, canvas.deviceContext(), 0, &view_);
    }
    return canvas.image();
}

void EditorSession::paintOn(CorvaneWord deviceContext) {
    repaintPending_ = false;
    dispatch(kEditorPaint, deviceContext, 0, &view_);
}

void EditorSession::mouseDown(int32_t x, int32_t y, int32_t extra) {
    mouse(kEditorMouseDown, x, y, extra);
}

void EditorSession::mouseUp(int32_t x, int32_t y, int32_t extra) {
    mouse(kEditorMouseUp, x, y, extra);
}

void EditorSession::mouseMove(int32_t x, int32_t y, int32_t extra) {
    mouse(kEditorMouseMove, x, y, extra);
}

void EditorSession::mouse(int32_t opcode, int32_t x, int32_t y, int32_t extra) {
    // The mouse opcodes carry an integer in the float-typed last word.
    float d = 0.0f;
    // The bits are copied, not converted: an extra of 1 travels as the bit pattern 1, where a cast
    // would send 1.0f.
    std::memcpy(&d, &extra, sizeof d);
    dispatch(opcode, x, y, &view_, d);
}

void EditorSession::setViewSize(int32_t width, int32_t height) {
    view_.width = width;
    view_.height = height;
}

CorvaneWord EditorSession::answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c,
                                         float d) {
    HostRequest entry = HostRequest::arrived(request, a, b, c, d);
    // The number of requests still being answered: 0 for one made directly, 1 for one made from
    // inside another's answer.
    entry.depth = answering_;
    if (request == kEditorRequestSetPinText && c != nullptr) {
        // Copied before the observer runs, and both the log entry and the stored pin text come
        // from this copy. The address must lead to a null-terminated string.
        entry.text = static_cast<const char*>(c);
    }
    if (afterClose(entry)) {
        return 0;
    }
    if (observer_ != nullptr) {
        observer_->requestArrived(*this, request, a, c);
        // The observer may have closed the object, in which case the request goes unanswered and
        // no state changes for it.
        if (closedByObserver(entry)) {
            return 0;
        }
    }
    // Logged on arrival, so that requests made from inside this one follow it.
    const std::size_t place = requests_.add(entry);
    // Raised only around the answer, since answering can call the object again and bring nested
    // requests through this method. The place taken above lets the result reach its own entry
    // after those have been added.
    ++answering_;
    const CorvaneWord result = answer(request, a, b, c, entry);
    --answering_;
    requests_.answer(place, result);
    return result;
}

CorvaneWord EditorSession::answer(int32_t request, CorvaneWord a, int32_t b, void* c,
                                  const HostRequest& entry) {
    switch (request) {
        case kEditorRequestRepaint:
            repaintPending_ = true;
            return 0;
        case kEditorRequestSize:
            askedWidth_ = static_cast<int32_t>(a);
            askedHeight_ = b;
            setViewSize(askedWidth_, askedHeight_);
            return 0;
        case kEditorRequestSetPinText:
            return setTextFromObject(a, entry.text);
        // The address leads into the stored string, so it holds only until that pin's text is
        // changed or forgotten. A stored empty text still gives an address; 0 means there is no
        // text.
        case kEditorRequestGetPinText: {
            const auto found = pinTexts_.find(static_cast<int32_t>(a));
            return found != pinTexts_.end() ? reinterpret_cast<CorvaneWord>(found->second.c_str())
                                            : 0;
        }
        case kEditorRequestWindow:
            return windowOf(a);
        case kEditorRequestCapture:
            // A refusing host only prevents a new hold; a pointer already held stays held until it
            // is released.
            pointerHeld_ = pointerHeld_ || holdsPointer_;
            return 0;
        case kEditorRequestRelease:
            pointerHeld_ = false;
            return 0;
        case kEditorRequestIsCaptured:
            return pointerHeld_ ? 1 : 0;
        case kEditorRequestParentView:
            return outerView(a);
        case kEditorRequestToScreen: {
            // Views 1 to 3 are accepted. The point is changed in place: (10, 5) becomes (210,
            // 125).
            if (c == nullptr || a < kPanelView || a > kWindowView) {
                return 0;
            }
            // All three views share the panel's top-left corner.
            auto* point = static_cast<PanelPoint*>(c);
            point->x += kScreenLeft;
            point->y += kScreenTop;
            return kAnswered;
        }
        default:
            // kEditorRequestFour and anything unknown are noted and
            // answered with 0.
            return 0;
    }
}

CorvaneWord EditorSession::setTextFromObject(CorvaneWord pin, const std::string& text) {
    const auto index = static_cast<int32_t>(pin);
    // A copy of our own: the object's text need not outlive the request.
    storePinText(index, text);
    // The listener comes before the report, so a text it stores for the pin in turn is what the
    // object finds when it is told.
    if (listener_ != nullptr) {
        listener_->editorSetPinText(index, pinText(index));
    }
    // The object hears of its own change at once, inside its request.
    if (reportsOwnChanges_ && nestedReports_ < kMostNestedReports) {
        // The limit ends a loop in which each report makes the object set the pin again. With a
        // limit of 2, the first set and the one inside its report are both reported; a third,
        // nested in those, is stored and passed to the listener but not reported.
        ++nestedReports_;
        notifyPinChanged(index);
        --nestedReports_;
    }
    return kAnswered;
}

// Climbing from the panel gives 1, 2, 3 and then 0, so an object that walks outwards comes to an
// end. An unknown view also gives 0.
CorvaneWord EditorSession::outerView(CorvaneWord view) {
    switch (view) {
        case kPanelView:
            return kFrameView;
        case kFrameView:
            return kWindowView;
        default:
            return kNoView;
    }
}

// The inner views get 0, so an object looking for a window has to climb to the outermost view
// first.
CorvaneWord EditorSession::windowOf(CorvaneWord view) const {
    return view == kWindowView ? windowHandle_ : 0;
}

}  // namespace corvane::host
