// The audio session: the host's half of the conversation with an audio object.
#include "core/audio_session.h"

#include <algorithm>
#include <cstring>

#include "core/number_text.h"

namespace corvane::host {
namespace {

const ObjectKind kAudioKind{AudioSession::kAudioObjectType, kAudioRecordMagic, kAudioClose,
                            "audio"};

// Each session tells its object a value of its own; kAudioRequestCurveValue
// echoes it.
int32_t nextHostValue = 1;

// Building a std::string from a null pointer is undefined, so null becomes empty text here.
std::string copyText(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// A NaN sample rate fails the comparison and is refused too.
bool usable(const AudioSettings& settings) {
    return settings.sampleRate > 0.0f && settings.blockSize > 0;
}

// Copies bytes because the variable is untyped and its alignment unknown. The type of value sets
// how many bytes are overwritten, so callers must pass exactly the width the pin uses.
template <typename Value>
void storeAt(void* variable, Value value) {
    std::memcpy(variable, &value, sizeof value);
}

}  // namespace

// Makes the object and opens it at once. The result of open() is not passed on, so a session comes
// back even if its object closed while opening.
std::unique_ptr<AudioSession> AudioSession::create(const ModuleEntryPoints& module,
                                                   const AudioSettings& settings,
                                                   std::string& error) {
    std::unique_ptr<AudioSession> session = make(module, settings, error);
    if (session != nullptr) {
        session->open(settings);
    }
    return session;
}

std::unique_ptr<AudioSession> AudioSession::make(const ModuleEntryPoints& module,
                                                 const AudioSettings& settings,
                                                 std::string& error) {
    if (!usable(settings)) {
        error = "sample rate and block size must be positive";
        return nullptr;
    }
    std::unique_ptr<AudioSession> session(new AudioSession(settings));
    if (!session->makeObject(module, error)) {
        return nullptr;
    }
    return session;
}

// Rate and block size go first, then the pins are described and given their defaults, and only
// then is the object opened. Requests for pin storage made during kAudioOpen therefore find
// buffers and texts ready. Returns false if the settings are unusable or the object has closed by
// the end.
bool AudioSession::open(const AudioSettings& settings) {
    if (!live() || !usable(settings)) {
        return false;
    }
    settings_ = settings;
    dispatch(kAudioSetSampleRate, 0, 0, nullptr, settings.sampleRate);
    dispatch(kAudioSetBlockSize, 0, settings.blockSize);
    describePins();
    for (HostPin& pin : pins_) {
        storeDefault(pin);
    }
    dispatch(kAudioOpen);
    // The object may have been closed during the call above, and its variables must not be written
    // after that.
    if (!live()) {
        return false;
    }
    // All variables are written before the first event, so a handler that looks at other pins sees
    // their values as well.
    for (const HostPin& pin : pins_) {
        writeVariable(pin);
    }
    for (const HostPin& pin : pins_) {
        if (pin.direction == kPinInput) {
            notifyPin(pin.index, kPinStatusChanged);
        }
    }
    return live();
}

AudioSession::AudioSession(const AudioSettings& settings)
    : ObjectSession(kAudioKind, nextHostValue++), settings_(settings) {}

AudioSession::~AudioSession() {
    close();
}

// The first pin wins when names repeat. The -1 for an unknown name may go straight to the setters,
// which ignore it.
int32_t AudioSession::pinIndex(std::string_view name) const {
    for (const HostPin& pin : pins_) {
        if (pin.name == name) {
            return pin.index;
        }
    }
    return -1;
}

// Ignores an unknown index or a pin of another type. Replacing the string can move its characters,
// so the object's pointer is rewritten before the event tells it to look.
void AudioSession::setText(int32_t index, std::string text) {
    HostPin* pin = findPin(index);
    if (pin == nullptr || pin->type != kPinText) {
        return;
    }
    pin->text = std::move(text);
    pin->noText = false;
    writeVariable(*pin);
    notifyPin(index, kPinStatusChanged);
}

// Serves the pin types that are neither text nor audio. The full value is kept in choice, and
// writeVariable narrows it to the pin's width.
void AudioSession::setChoice(int32_t index, int32_t value) {
    HostPin* pin = findPin(index);
    if (pin == nullptr || pin->type == kPinText || pin->type == kPinAudio) {
        return;
    }
    pin->choice = value;
    writeVariable(*pin);
    notifyPin(index, kPinStatusChanged);
}

// Fills the whole buffer in use, whether the host's or the session's own. Its address and length
// stay the same, so the object's variable needs no rewrite.
void AudioSession::setSignal(int32_t index, float value) {
    HostPin* pin = findPin(index);
    if (pin == nullptr || pin->type != kPinAudio) {
        return;
    }
    if (pin->hostBuffer != nullptr) {
        std::fill(pin->hostBuffer, pin->hostBuffer + pin->hostBufferLength, value);
    } else {
        pin->buffer.assign(pin->buffer.size(), value);
    }
    notifyPin(index, kPinStatusChanged);
}

// Gives the object a null pointer, which differs from an empty text. The stored text stays, and
// setText ends this state.
void AudioSession::setNoText(int32_t index) {
    HostPin* pin = findPin(index);
    if (pin == nullptr || pin->type != kPinText) {
        return;
    }
    pin->noText = true;
    writeVariable(*pin);
    notifyPin(index, kPinStatusChanged);
}

void AudioSession::notifyPin(int32_t index, int32_t status) {
    sendEvent(kHostEventPinStatus, index, status);
}

void AudioSession::sendEvent(int32_t kind, CorvaneWord target, int32_t value) {
    if (!live() || liveRecord()->eventFunction == nullptr) {
        return;
    }
    HostEvent event;
    std::memset(&event, 0, sizeof event);
    event.kind = kind;
    event.value = value;
    event.target = target;
    intoObject([this, &event] {
        liveRecord()->eventFunction(liveRecord()->object, &event);
        return CorvaneWord{0};
    });
}

// Borrows the samples without copying them, so the caller must keep them alive while the pin uses
// them. No event is sent, and a null pointer is refused rather than switching back to the
// session's own buffer.
void AudioSession::useBuffer(int32_t index, float* samples, int32_t length) {
    HostPin* pin = findPin(index);
    if (pin == nullptr || pin->type != kPinAudio || samples == nullptr || length < 0) {
        return;
    }
    pin->hostBuffer = samples;
    pin->hostBufferLength = length;
    writeVariable(*pin);
}

float* AudioSession::signal(int32_t index) {
    HostPin* pin = findPin(index);
    if (pin == nullptr || pin->type != kPinAudio) {
        return nullptr;
    }
    return pin->hostBuffer != nullptr ? pin->hostBuffer : pin->buffer.data();
}

// Gives the length of the shortest audio buffer, which bounds what process() may touch. A
// 32-sample host buffer beside 64-sample pins makes it 32.
int32_t AudioSession::bufferLength() const {
    // Without audio pins, the host's blocks are the limit.
    int32_t length = settings_.blockSize;
    // Lets the first audio pin replace the block size instead of being capped by it: if every
    // audio buffer holds 128 samples, the result is 128 even with blocks of 64.
    bool first = true;
    for (const HostPin& pin : pins_) {
        if (pin.type != kPinAudio) {
            continue;
        }
        const int32_t own = pin.hostBuffer != nullptr ? pin.hostBufferLength
                                                      : static_cast<int32_t>(pin.buffer.size());
        length = first ? own : std::min(length, own);
        first = false;
    }
    return length;
}

CorvaneWord AudioSession::process(int32_t offset, int32_t count) {
    if (!live() || offset < 0 || count < 0 || offset > bufferLength() - count) {
        return 0;
    }
    // The object may have switched functions on any opcode or event.
    const ProcessFunction current = liveRecord()->processFunction;
    if (current == nullptr) {
        return 0;
    }
    return intoObject(
        [this, current, offset, count] { return current(liveRecord()->object, offset, count); });
}

CorvaneWord AudioSession::answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c,
                                        float d) {
    HostRequest entry = HostRequest::arrived(request, a, b, c, d);
    if (afterClose(entry)) {
        return 0;
    }
    if (observer_ != nullptr) {
        observer_->requestArrived(*this, request);
        if (closedByObserver(entry)) {
            return 0;
        }
    }
    switch (request) {
        case kAudioRequestStateValue:
            entry.answer = ++stateValues_;
            break;
        case kAudioRequestPinStorage:
            if (const HostPin* pin = findPin(static_cast<int32_t>(a))) {
                if (pin->type == kPinAudio) {
                    entry.answer = reinterpret_cast<CorvaneWord>(pin->buffer.data());
                } else if (pin->type == kPinText) {
                    entry.answer =
                        pin->noText ? 0 : reinterpret_cast<CorvaneWord>(pin->text.c_str());
                } else {
                    entry.answer = pin->choice;
                }
            }
            break;
        case kAudioRequestPinCount:
            entry.answer = static_cast<CorvaneWord>(pins_.size());
            break;
        case kAudioRequestCurveValue:
            entry.answer = hostValue();
            break;
        case kAudioRequestCurve:
            entry.text = copyText(static_cast<const char*>(c));
            break;
        default:
            // kAudioRequestPinState, kAudioRequestSilent,
            // kAudioRequestProcessChanged and anything unknown are noted
            // and answered with 0.
            break;
    }
    const CorvaneWord answer = entry.answer;
    if (keepRequests_) {
        requests_.add(std::move(entry));
    }
    return answer;
}

// Asks for pins from 0 upwards until the object answers 0 or kMaxPins is reached. Each pin's index
// equals its place in pins_, which findPin relies on. The texts are copied, so they do not depend
// on the object's strings.
void AudioSession::describePins() {
    pins_.clear();
    for (int32_t index = 0; index < kMaxPins; ++index) {
        PinDescriptor descriptor;
        std::memset(&descriptor, 0, sizeof descriptor);
        if (dispatch(kAudioGetPinProperties, index, 0, &descriptor) == 0) {
            return;
        }
        HostPin pin;
        pin.index = index;
        pin.name = copyText(descriptor.name);
        pin.direction = descriptor.direction;
        pin.type = descriptor.type;
        // Keeps a missing default apart from an empty one, as the copied text is empty for both.
        pin.hasDefault = descriptor.defaultText != nullptr;
        pin.defaultText = copyText(descriptor.defaultText);
        pin.hasChoices = descriptor.choices != nullptr;
        pin.choices = copyText(descriptor.choices);
        pin.flags = descriptor.flags;
        pin.variable = descriptor.variable;
        pins_.push_back(std::move(pin));
    }
}

// Audio defaults are written in volts and stored as signal values: at 10 V per unit, "5" fills the
// buffer with 0.5. The buffer gets one block's length, so settings_ must be set first.
void AudioSession::storeDefault(HostPin& pin) {
    switch (pin.type) {
        case kPinAudio: {
            double volts = 0.0;
            // Outputs, and inputs whose default is not a number, start at zero.
            if (pin.direction != kPinInput || !parseDecimal(pin.defaultText, volts)) {
                volts = 0.0;
            }
            pin.buffer.assign(static_cast<std::size_t>(settings_.blockSize),
                              static_cast<float>(volts / kVoltsPerUnit));
            break;
        }
        case kPinText:
            pin.text = pin.defaultText;
            break;
        default: {
            int64_t value = 0;
            pin.choice = parseInteger(pin.defaultText, value) ? static_cast<int32_t>(value) : 0;
            break;
        }
    }
}

// Text and audio variables receive an address, not the content, so this must run again whenever
// the string or buffer may have moved. Other values are cut to the pin's width: a choice of 300 on
// a byte pin is stored as 44.
void AudioSession::writeVariable(const HostPin& pin) {
    if (pin.variable == nullptr) {
        return;
    }
    switch (pin.type) {
        case kPinText:
            storeAt(pin.variable, pin.noText ? nullptr : pin.text.c_str());
            break;
        case kPinAudio:
            storeAt(pin.variable, pin.hostBuffer != nullptr ? pin.hostBuffer : pin.buffer.data());
            break;
        case kPinEnumeration:
            storeAt(pin.variable, static_cast<int16_t>(pin.choice));
            break;
        case kPinByte:
            storeAt(pin.variable, static_cast<uint8_t>(pin.choice));
            break;
        case kPinWord6:
        case kPinWord8:
            storeAt(pin.variable, static_cast<int32_t>(pin.choice));
            break;
        default:
            // Types without a data layout known to this host stay untouched.
            break;
    }
}

// The pointer leads into pins_ and is valid only until describePins() rebuilds the list.
HostPin* AudioSession::findPin(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(pins_.size()) ? &pins_[index] : nullptr;
}

}  // namespace corvane::host
