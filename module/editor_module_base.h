// Base of the editor object: owns the host record, turns opcodes into virtual
// operations and wraps the host requests for pins, repaints and the pointer.
#pragma once

#include <corvane/editor_host_record.h>

#include <cstdint>
#include <string>

#include "nested_calls.h"

namespace corvane {

class EditorModuleBase;

// A pin index and the editor object that asks about it.
struct PinRef {
    int32_t index = 0;
    EditorModuleBase* module = nullptr;

    // kEditorRequestSetPinText. A null text goes out as an empty one; the
    // host's result is handed back unexamined.
    CorvaneWord setPinText(const char* text) const;
    CorvaneWord setPinText(const std::string& text) const { return setPinText(text.c_str()); }

    // kEditorRequestGetPinText, copied at once; a null answer is an empty text.
    std::string getPinText() const;
};

class EditorModuleBase {
  public:
    EditorModuleBase(HostCallback callback, int32_t hostValue);
    virtual ~EditorModuleBase();

    EditorModuleBase(const EditorModuleBase&) = delete;
    EditorModuleBase& operator=(const EditorModuleBase&) = delete;

    virtual CorvaneWord dispatch(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d);
    virtual void open(bool flag);
    virtual void close();
    // deviceContext: the platform's drawing target for this one call.
    virtual void paint(CorvaneWord deviceContext, ViewRecord* view);
    virtual void mouseDown(ViewRecord* view, int32_t extra, PanelPoint point);
    virtual void mouseUp(ViewRecord* view, int32_t extra, PanelPoint point);
    virtual void mouseMove(ViewRecord* view, int32_t extra, PanelPoint point);
    virtual void pinChanged(PinRef* pin);

    // Returns 0 without calling when there is no callback.
    CorvaneWord callHost(int32_t request, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f);

    // This object's own record, refilled by each call: use it at once.
    PinRef* pinRef(int32_t index);

    void captureMouse(ViewRecord* view);
    void releaseMouse(ViewRecord* view);
    bool mouseCaptured(ViewRecord* view);

    EditorHostRecord* hostRecord() { return &record_; }

    // Set when the host closed the object from inside one of its own calls:
    // the object is freed as the outermost call returns, and until then it
    // makes no request and runs no opcode.
    bool closePending() const { return calls_.closePending(); }

    static EditorModuleBase* fromObject(void* object) {
        return static_cast<EditorModuleBase*>(object);
    }

  private:
    CorvaneWord runOpcode(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d);
    // close, then free the object.
    void closeAndFree();

    HostCallback hostCallback_;
    EditorHostRecord record_;
    PinRef pinRef_;
    NestedCalls calls_;
};

}  // namespace corvane
