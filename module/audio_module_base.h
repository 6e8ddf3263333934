// Base of the audio object: owns the host record, turns opcodes into virtual
// operations, delivers events, keeps the pins and the current process function.
#pragma once

#include <corvane/audio_host_record.h>

#include <cstdint>

#include "nested_calls.h"
#include "pin_state.h"

namespace corvane {

// The current process function and three words that go with it.
struct ProcessBinding {
    ProcessFunction function = nullptr;
    int32_t words[3] = {0, 0, 0};
};

class AudioModuleBase {
  public:
    AudioModuleBase(HostCallback callback, int32_t hostValue);
    virtual ~AudioModuleBase();

    AudioModuleBase(const AudioModuleBase&) = delete;
    AudioModuleBase& operator=(const AudioModuleBase&) = delete;

    virtual int32_t pinStatusChanged(PinState& pin);
    virtual void handleEvent(HostEvent& event);
    virtual CorvaneWord dispatch(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d);
    virtual void open();
    virtual void close();
    virtual void setSampleRate(float rate);
    virtual void setBlockSize(int32_t size);
    virtual float sampleRate() const;
    virtual int32_t blockSize() const;
    virtual bool getPinProperties(int32_t index, PinDescriptor& descriptor);

    CorvaneWord callHost(int32_t request, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f);

    // Null when the index names no bound pin.
    PinState* pin(int32_t index);
    // The pins the host keeps for the object; 0 when it could not be given them.
    int32_t pinCount() const { return pinCount_; }

    bool describePin(int32_t index, PinDescriptor& descriptor);
    void buildPins();
    CorvaneWord setProcessFunction(ProcessFunction function, int32_t w1 = 0, int32_t w2 = 0,
                                   int32_t w3 = 0);

    AudioHostRecord* hostRecord() { return &block_.record; }
    const ProcessBinding& processBinding() const { return processBinding_; }

    // Set when the host closed the object from inside one of its own calls:
    // the object is freed as the outermost call returns, and until then it
    // makes no request and handles no opcode or event.
    bool closePending() const { return calls_.closePending(); }
    // Runs one call of the host's (an event, or a process function that makes
    // requests) so that a close inside it waits for its end.
    template <class Work>
    auto asOneCall(Work work) {
        const NestedCall call(calls_, [this] { closeAndFree(); });
        return work();
    }

    // The object behind the address that the host passes to process and
    // event functions.
    static AudioModuleBase* fromObject(void* object) {
        return static_cast<AudioModuleBase*>(object);
    }

  private:
    CorvaneWord runOpcode(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d);
    // close, then free the object.
    void closeAndFree();
    // Runs bind (PinState index, descriptor type, variable) for each PinState
    // that count host pins give, in order; returns how many.
    template <class Bind>
    int32_t forEachBinding(int32_t count, Bind bind);

    HostCallback hostCallback_;
    AudioRecordBlock block_;    // the host record, then sampleRate and blockSize
    PinState* pins_ = nullptr;  // the bound PinStates, indices 0 on
    ProcessBinding processBinding_;
    int32_t pinCount_ = 0;
    int32_t boundCount_ = 0;  // entries of pins_
    NestedCalls calls_;
};

}  // namespace corvane
