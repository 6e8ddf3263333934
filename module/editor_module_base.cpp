/*
 * Turns the host's editor opcodes into virtual calls for opening, painting, mouse and pin changes,
 * with empty defaults for a derived editor to override. The host enters through the dispatcher in
 * the record, and requests for pin text and mouse capture leave through callHost. A close inside a
 * running call is put off until the outermost one ends; from then on requests are refused.
 */
#include "editor_module_base.h"

#include <cstring>

#include "word_range.h"

namespace corvane {
namespace {

extern "C" CorvaneWord editorDispatcher(void* record, int32_t opcode, CorvaneWord a, int32_t b,
                                        void* c, float d) {
    if (record == nullptr) {
        return 0;
    }
    const auto* editorRecord = static_cast<const EditorHostRecord*>(record);
    if (editorRecord->magic != kEditorRecordMagic || editorRecord->object == nullptr) {
        return 0;
    }
    // The record is part of the object, which dispatch may free, so it is not read again after
    // this call.
    try {
        return EditorModuleBase::fromObject(editorRecord->object)->dispatch(opcode, a, b, c, d);
    } catch (...) {
        return 0;
    }
}

// The mouse opcodes carry an integer in the float-typed last word.
int32_t wordBits(float d) {
    int32_t bits = 0;
    // Copying the bytes keeps the integer: the bits of 1 read as a float are about 1.4e-45, which
    // a conversion would turn into 0.
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// A word-sized x beyond int32 lies off the panel like any other far-off x.
PanelPoint pointOf(CorvaneWord a, int32_t b) {
    return PanelPoint{wordAsInt32(a), b};
}

}  // namespace

CorvaneWord PinRef::setPinText(const char* text) const {
    if (module == nullptr) {
        return 0;
    }
    // Static, so the address stays valid after this call returns.
    static const char kEmpty[] = "";
    return module->callHost(kEditorRequestSetPinText, index, 0,
                            const_cast<char*>(text != nullptr ? text : kEmpty));
}

std::string PinRef::getPinText() const {
    if (module == nullptr) {
        return std::string();
    }
    // callHost also answers 0 without a callback or once a close is pending, and that reads as an
    // empty text too.
    const CorvaneWord answer = module->callHost(kEditorRequestGetPinText, index);
    const char* text = reinterpret_cast<const char*>(answer);
    return text != nullptr ? std::string(text) : std::string();
}

EditorModuleBase::EditorModuleBase(HostCallback callback, int32_t hostValue)
    : hostCallback_(callback) {
    std::memset(&record_, 0, sizeof record_);
    record_.magic = kEditorRecordMagic;
    record_.version = 1;
    record_.dispatcher = editorDispatcher;
    record_.hostValue = hostValue;
    record_.object = this;
}

EditorModuleBase::~EditorModuleBase() = default;

CorvaneWord EditorModuleBase::dispatch(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d) {
    if (calls_.closePending()) {
        return opcode == kEditorClose ? 1 : 0;
    }
    if (opcode == kEditorClose) {
        if (calls_.underWay()) {
            calls_.noteClose();
        } else {
            closeAndFree();
        }
        return 1;
    }
    // Declared before the opcode runs and ended after its result is taken; a close noted meanwhile
    // frees the object at that point.
    const NestedCall call(calls_, [this] { closeAndFree(); });
    return runOpcode(opcode, a, b, c, d);
}

void EditorModuleBase::closeAndFree() {
    // A close that the host sends from inside close finds this set.
    calls_.noteClose();
    // Requests are already refused here, so an override of close cannot give up the mouse through
    // releaseMouse. The object must come from new.
    try {
        close();
    } catch (...) {
    }
    delete this;
}

CorvaneWord EditorModuleBase::runOpcode(int32_t opcode, CorvaneWord a, int32_t b, void* c,
                                        float d) {
    // A null view is passed on unchecked, so overrides of paint and the mouse methods have to
    // expect one.
    auto* view = static_cast<ViewRecord*>(c);
    switch (opcode) {
        case kEditorOpen:
            // Exactly 1 sets the flag; 2 counts as false.
            open(a == 1);
            return 0;
        case kEditorPaint:
            paint(a, view);
            return 0;
        case kEditorMouseDown:
            mouseDown(view, wordBits(d), pointOf(a, b));
            return 0;
        case kEditorMouseUp:
            mouseUp(view, wordBits(d), pointOf(a, b));
            return 0;
        case kEditorMouseMove:
            mouseMove(view, wordBits(d), pointOf(a, b));
            return 0;
        case kEditorPinChanged: {
            // Lives on the stack for this one call: an override that needs the pin later must copy
            // the PinRef, not keep its address.
            PinRef pin{wordAsInt32(a), this};
            pinChanged(&pin);
            return 0;
        }
        default:
            return 0;
    }
}

void EditorModuleBase::open(bool) {}
void EditorModuleBase::close() {}
void EditorModuleBase::paint(CorvaneWord, ViewRecord*) {}
void EditorModuleBase::mouseDown(ViewRecord*, int32_t, PanelPoint) {}
void EditorModuleBase::mouseUp(ViewRecord*, int32_t, PanelPoint) {}
void EditorModuleBase::mouseMove(ViewRecord*, int32_t, PanelPoint) {}
void EditorModuleBase::pinChanged(PinRef*) {}

CorvaneWord EditorModuleBase::callHost(int32_t request, CorvaneWord a, int32_t b, void* c,
                                       float d) {
    if (hostCallback_ == nullptr || calls_.closePending()) {
        return 0;
    }
    return hostCallback_(&record_, request, a, b, c, d);
}

// After pinRef(2) and then pinRef(5), both pointers are the same and name pin 5.
PinRef* EditorModuleBase::pinRef(int32_t index) {
    pinRef_.index = index;
    pinRef_.module = this;
    return &pinRef_;
}

void EditorModuleBase::captureMouse(ViewRecord* view) {
    callHost(kEditorRequestCapture, 0, 0, view);
}

void EditorModuleBase::releaseMouse(ViewRecord* view) {
    callHost(kEditorRequestRelease, 0, 0, view);
}

bool EditorModuleBase::mouseCaptured(ViewRecord* view) {
    // A refused request gives 0 and so reads as not captured.
    return callHost(kEditorRequestIsCaptured, 0, 0, view) != 0;
}

}  // namespace corvane
