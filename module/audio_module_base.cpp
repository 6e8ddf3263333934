/*
 * Connects a host that knows only a C record to a C++ audio object. The record carries the
 * object's address and plain functions, which find the object again and pass opcodes and events to
 * its virtual operations. Opening asks the host for its pin count and binds PinStates to the pins
 * the module describes. Opcodes and events run as counted calls, so a close that arrives inside
 * one is only noted and the object is freed when the outermost call ends. From the moment a close
 * is noted, requests to the host answer 0 and the process function can no longer be changed.
 */
#include "audio_module_base.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

#include "word_range.h"

namespace corvane {
namespace {

constexpr float kDefaultSampleRate = 44100.0f;  // Hz
constexpr int32_t kDefaultBlockSize = 1024;     // samples

// Set up by kAudioGetProcessBinding for whichever object asked last.
ProcessBindingInfo sharedBindingInfo;

// Gives the record a function that can be called before a real one is set and after a close is
// noted.
extern "C" CorvaneWord doNothingProcess(void*, int32_t, int32_t) {
    return 0;
}

extern "C" CorvaneWord audioDispatcher(void* record, int32_t opcode, CorvaneWord a, int32_t b,
                                       void* c, float d) {
    if (record == nullptr) {
        return 0;
    }
    const auto* audioRecord = static_cast<const AudioHostRecord*>(record);
    // The record must carry the magic and an object before its address is used as one.
    if (audioRecord->magic != kAudioRecordMagic || audioRecord->object == nullptr) {
        return 0;
    }
    try {
        return AudioModuleBase::fromObject(audioRecord->object)->dispatch(opcode, a, b, c, d);
    } catch (...) {
        // No exception may cross into the host through the C interface, so a failed operation
        // answers 0 like an unknown opcode.
        return 0;
    }
}

extern "C" void audioEventFunction(void* object, HostEvent* event) {
    if (object == nullptr || event == nullptr) {
        return;
    }
    AudioModuleBase* module = AudioModuleBase::fromObject(object);
    // An object waiting to be freed takes no more events.
    if (module->closePending()) {
        return;
    }
    try {
        module->asOneCall([module, event] { module->handleEvent(*event); });
    } catch (...) {
    }
}

}  // namespace

AudioModuleBase::AudioModuleBase(HostCallback callback, int32_t hostValue)
    : hostCallback_(callback) {
    processBinding_.function = doNothingProcess;
    std::memset(&block_.record, 0, sizeof block_.record);
    block_.record.magic = kAudioRecordMagic;
    block_.record.version = 1;
    block_.record.hostValue = hostValue;
    // Stored as an AudioModuleBase pointer, which is the type fromObject casts back to. Storing a
    // derived pointer could give another address.
    block_.record.object = this;
    block_.record.dispatcher = audioDispatcher;
    block_.record.eventFunction = audioEventFunction;
    block_.record.processFunction = doNothingProcess;
    block_.sampleRate = kDefaultSampleRate;
    block_.blockSize = kDefaultBlockSize;
}

AudioModuleBase::~AudioModuleBase() {
    delete[] pins_;
}

int32_t AudioModuleBase::pinStatusChanged(PinState&) {
    return 0;
}

void AudioModuleBase::handleEvent(HostEvent& event) {
    switch (event.kind) {
        // The range is tested before the cast to 32 bits, so the cast cannot turn a large target
        // into a valid index.
        case kHostEventPinStatus: {
            // A target that names no bound pin has nothing to notify.
            if (event.target < 0 || event.target >= pinCount_) {
                return;
            }
            PinState* target = pin(static_cast<int32_t>(event.target));
            // A target within pinCount_ can still have no PinState: with 10 host pins and 4 bound,
            // target 7 passes the test above and gets null here.
            if (target != nullptr) {
                target->statusChanged(event.value);
            }
            return;
        }
        default:
            // Kind 21 would name an operation to run by address; this module
            // publishes none, so such an address can only come from bad data.
            // Kind 2 and the others ask nothing of a module of ours.
            return;
    }
}

CorvaneWord AudioModuleBase::dispatch(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d) {
    // A repeated close is answered as done; any other opcode gets 0 without reaching the object.
    if (calls_.closePending()) {
        return opcode == kAudioClose ? 1 : 0;
    }
    if (opcode == kAudioClose) {
        // Freeing now would pull the object from under the call still running, so the close is
        // left to asOneCall.
        if (calls_.underWay()) {
            calls_.noteClose();
            // A block the host runs before the outer call returns plays nothing.
            block_.record.processFunction = doNothingProcess;
        } else {
            closeAndFree();
        }
        // The object may be gone here, so nothing after closeAndFree may touch a member.
        return 1;
    }
    return asOneCall([&] { return runOpcode(opcode, a, b, c, d); });
}

void AudioModuleBase::closeAndFree() {
    // A close that the host sends from inside close finds this set.
    calls_.noteClose();
    try {
        close();
    } catch (...) {
    }
    // The object must have been made with new, and callers may not use it after this. An exception
    // from close does not keep it alive.
    delete this;
}

CorvaneWord AudioModuleBase::runOpcode(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d) {
    switch (opcode) {
        case kAudioOpen:
            open();
            return 0;
        case kAudioSetSampleRate:
            setSampleRate(d);
            return 0;
        case kAudioSetBlockSize:
            setBlockSize(b);
            return 0;
        case kAudioGetPinProperties:
            if (c == nullptr) {
                return 0;
            }
            return getPinProperties(wordAsInt32(a), *static_cast<PinDescriptor*>(c)) ? 1 : 0;
        case kAudioGetProcessBinding:
            sharedBindingInfo.first = 1;
            sharedBindingInfo.second = 16;
            // Points into the object, so later changes of the process function show through it,
            // and it ends with the object.
            sharedBindingInfo.binding = &processBinding_;
            sharedBindingInfo.last = 0;
            return reinterpret_cast<CorvaneWord>(&sharedBindingInfo);
        default:
            return 0;
    }
}

void AudioModuleBase::open() {
    buildPins();
}
void AudioModuleBase::close() {}
void AudioModuleBase::setSampleRate(float rate) {
    block_.sampleRate = rate;
}
void AudioModuleBase::setBlockSize(int32_t size) {
    block_.blockSize = size;
}
float AudioModuleBase::sampleRate() const {
    return block_.sampleRate;
}
int32_t AudioModuleBase::blockSize() const {
    return block_.blockSize;
}
bool AudioModuleBase::getPinProperties(int32_t, PinDescriptor&) {
    return false;
}

CorvaneWord AudioModuleBase::callHost(int32_t request, CorvaneWord a, int32_t b, void* c, float d) {
    // closeAndFree notes the close before it runs close, so requests made from an override of
    // close get 0 as well.
    if (hostCallback_ == nullptr || calls_.closePending()) {
        return 0;
    }
    return hostCallback_(&block_.record, request, a, b, c, d);
}

PinState* AudioModuleBase::pin(int32_t index) {
    if (pins_ == nullptr || index < 0 || index >= boundCount_ || !pins_[index].bound()) {
        return nullptr;
    }
    return &pins_[index];
}

bool AudioModuleBase::describePin(int32_t index, PinDescriptor& descriptor) {
    // Cleared first, so fields that getPinProperties leaves alone read as 0 and not as the
    // previous pin's values.
    std::memset(&descriptor, 0, sizeof descriptor);
    return getPinProperties(index, descriptor);
}

namespace {

constexpr int32_t kFlagNoPinState = 0x400;
constexpr int32_t kFlagKeepPinState = 0x8000;
constexpr int32_t kFlagRepeatLast = 8;
constexpr CorvaneWord kMaxPins = std::numeric_limits<int32_t>::max();

// 0x400 alone leaves a pin without a PinState; with 0x8000 set too, as in 0x8400, it gets one
// after all.
bool getsNoPinState(const PinDescriptor& descriptor) {
    return (descriptor.flags & kFlagNoPinState) != 0 && (descriptor.flags & kFlagKeepPinState) == 0;
}

}  // namespace

template <class Bind>
int32_t AudioModuleBase::forEachBinding(int32_t count, Bind bind) {
    PinDescriptor descriptor;
    int32_t i = 0;
    int32_t j = 0;
    // i walks the descriptors and j the PinStates. If the second of four descriptors gets none,
    // descriptors 0, 2 and 3 bind as 0, 1 and 2.
    for (;; ++i) {
        if (!describePin(i, descriptor) || j >= count) {
            break;
        }
        if (!getsNoPinState(descriptor)) {
            bind(j, descriptor.type, descriptor.variable);
            ++j;
        }
    }
    // The call that ended the loop overwrote the descriptor, so the last pin passed is read again.
    // If it repeats, it fills the remaining host pins: three descriptors and a count of 6 bind 3,
    // 4 and 5 with its type and no variable.
    describePin(i - 1, descriptor);
    if (!getsNoPinState(descriptor) && (descriptor.flags & kFlagRepeatLast) != 0) {
        for (; j < count; ++j) {
            bind(j, descriptor.type, nullptr);
        }
    }
    return j;
}

void AudioModuleBase::buildPins() {
    const CorvaneWord answer = callHost(kAudioRequestPinCount);
    if (answer <= 0) {
        // A count of 0 or less binds nothing and keeps what an earlier open left.
        return;
    }
    // A count too large for 32 bits is taken as 0, which drops the earlier pins and binds nothing.
    const int32_t count = answer <= kMaxPins ? static_cast<int32_t>(answer) : 0;
    // PinStates that no pin binds are never read: only the bound ones are
    // made, so that a host keeping far more pins than the module describes
    // costs nothing, and a count that cannot be met leaves no pins.
    const int32_t needed = forEachBinding(count, [](int32_t, int32_t, void*) {});
    PinState* fresh = nullptr;
    // Keeps the array's size in bytes within what new can be asked for; past that, fresh stays
    // null as after a failed allocation.
    if (needed > 0 && static_cast<std::size_t>(needed) <=
                          std::numeric_limits<std::ptrdiff_t>::max() / sizeof(PinState)) {
        fresh = new (std::nothrow) PinState[static_cast<std::size_t>(needed)];
    }
    // Pointers handed out by pin before this open end here.
    delete[] pins_;
    pins_ = fresh;
    boundCount_ = fresh != nullptr ? needed : 0;
    // With nothing to bind, the host's count is still kept; only a failed allocation makes it 0.
    pinCount_ = fresh != nullptr || needed == 0 ? count : 0;
    // Repeats the counting pass with boundCount_, so after a failed allocation it binds nothing
    // and leaves the null array alone. The descriptors must answer as they did in the first pass,
    // or the indices would not match the array.
    forEachBinding(boundCount_, [this](int32_t j, int32_t type, void* variable) {
        pins_[j].init(this, j, type, variable);
    });
}

CorvaneWord AudioModuleBase::setProcessFunction(ProcessFunction function, int32_t w1, int32_t w2,
                                                int32_t w3) {
    const bool sameWords = processBinding_.words[0] == w1 && processBinding_.words[1] == w2 &&
                           processBinding_.words[2] == w3;
    // The same function with other words counts as a change, except for null, whose words do not
    // matter.
    if (calls_.closePending() ||
        (function == processBinding_.function && (function == nullptr || sameWords))) {
        return 0;  // a closed object keeps playing nothing
    }
    processBinding_.function = function;
    processBinding_.words[0] = w1;
    processBinding_.words[1] = w2;
    processBinding_.words[2] = w3;
    // Written before the request, so a host that reacts at once already finds the new function in
    // the record.
    block_.record.processFunction = function;
    return callHost(kAudioRequestProcessChanged);
}

}  // namespace corvane
