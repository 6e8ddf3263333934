// The audio rig: making, opening and feeding one object through its record.
#include "validate/audio_rig.h"

#include <cstring>

#include "validate/allocation_meter.h"

namespace corvane::validate {
namespace {

constexpr int32_t kAudioObjectType = 1;
constexpr int32_t kHostValue = 0x5A17;
constexpr int32_t kStatusChanged = 1;

float markerValue() {
    float value;
    const uint32_t bits = GuardedSignal::kMarkerBits;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <typename Value>
void storeAt(void* variable, Value value) {
    if (variable != nullptr) {
        std::memcpy(variable, &value, sizeof value);
    }
}

}  // namespace

GuardedSignal::GuardedSignal(int32_t capacity)
    : capacity_(capacity), storage_(static_cast<std::size_t>(capacity + 2 * kGuard)) {
    fillMarker();
}

void GuardedSignal::fillMarker() {
    const float marker = markerValue();
    for (float& entry : storage_) {
        entry = marker;
    }
}

void GuardedSignal::fill(float value) {
    for (int32_t i = 0; i < capacity_; ++i) {
        data()[i] = value;
    }
}

int64_t GuardedSignal::firstChangedOutside(int32_t first, int32_t count) const {
    const int64_t begin = static_cast<int64_t>(kGuard) + first;
    const int64_t end = begin + (count > 0 ? count : 0);
    for (std::size_t i = 0; i < storage_.size(); ++i) {
        const int64_t at = static_cast<int64_t>(i);
        if (at >= begin && at < end) {
            continue;
        }
        uint32_t bits;
        std::memcpy(&bits, &storage_[i], sizeof bits);
        if (bits != kMarkerBits) {
            return at;
        }
    }
    return -1;
}

AudioRig::AudioRig(MakeModuleFunction makeModule) {
    void* made = nullptr;
    {
        host::PendingTarget pending(*this);
        made = makeModule(0, kAudioObjectType, host::hostCallback(), kHostValue);
    }
    if (made == nullptr) {
        problem_ = "makeModule(0, 1) returned null";
        return;
    }
    auto* record = static_cast<AudioHostRecord*>(made);
    if (record->magic != kAudioRecordMagic || record->dispatcher == nullptr ||
        record->object == nullptr || record->eventFunction == nullptr) {
        problem_ = "makeModule(0, 1) returned a record without magic, dispatcher or object";
        return;
    }
    record_ = record;
    host::registerRecord(record_, *this);
}

AudioRig::~AudioRig() {
    close();
}

template <class Call>
CorvaneWord AudioRig::intoObject(Call call) {
    if (record_ == nullptr) {
        return 0;
    }
    ++callDepth_;
    const CorvaneWord result = call();
    --callDepth_;
    if (closedInside_ && callDepth_ == 0) {
        host::unregisterRecord(record_);
        record_ = nullptr;
    }
    return result;
}

CorvaneWord AudioRig::dispatch(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d) {
    return intoObject([&] { return record_->dispatcher(record_, opcode, a, b, c, d); });
}

bool AudioRig::open(float sampleRate, int32_t blockSize) {
    dispatch(kAudioSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(kAudioSetBlockSize, 0, blockSize);
    if (!learnPins()) {
        return false;
    }
    dispatch(kAudioOpen);
    if (record_ == nullptr) {
        return true;  // closed inside the open
    }
    opened_ = true;
    soundingFunction_ = record_->processFunction;
    connect();
    return true;
}

CorvaneWord AudioRig::close() {
    if (record_ == nullptr || closedInside_) {
        return 0;
    }
    const CorvaneWord result = dispatch(kAudioClose);
    host::unregisterRecord(record_);
    record_ = nullptr;
    return result;
}

bool AudioRig::learnPins() {
    pins_ = AudioPins{};
    for (int32_t index = 0; index < kMaxPinsAsked; ++index) {
        PinDescriptor descriptor;
        std::memset(&descriptor, 0, sizeof descriptor);
        if (dispatch(kAudioGetPinProperties, index, 0, &descriptor) == 0) {
            break;
        }
        pins_.count = index + 1;
        const std::string name = descriptor.name != nullptr ? descriptor.name : "";
        const struct {
            const char* name;
            int32_t* index;
            void** variable;
        } known[] = {
            {"shape", &pins_.shape, &pins_.shapeVariable},
            {"Pitch", &pins_.pitch, &pins_.pitchVariable},
            {"Sync", &pins_.sync, &pins_.syncVariable},
            {"Mute", &pins_.mute, &pins_.muteVariable},
            {"Output", &pins_.output, &pins_.outputVariable},
        };
        for (const auto& pin : known) {
            if (name == pin.name) {
                *pin.index = index;
                *pin.variable = descriptor.variable;
            }
        }
    }
    if (pins_.shapeVariable == nullptr || pins_.pitchVariable == nullptr ||
        pins_.syncVariable == nullptr || pins_.muteVariable == nullptr ||
        pins_.outputVariable == nullptr) {
        problem_ =
            "the object does not describe the pins shape, Pitch, Sync, Mute and Output "
            "with variables";
        return false;
    }
    return true;
}

void AudioRig::connect() {
    storeAt(pins_.pitchVariable, pitch.data());
    storeAt(pins_.syncVariable, sync.data());
    storeAt(pins_.outputVariable, output.data());
    storeAt(pins_.shapeVariable, shapeText_.c_str());
    storeAt(pins_.muteVariable, static_cast<int16_t>(1));
    pitch.fill(0.5f);
    sync.fill(0.0f);
    for (int32_t pin : {pins_.shape, pins_.pitch, pins_.sync, pins_.mute}) {
        event(kHostEventPinStatus, pin, kStatusChanged);
    }
}

void AudioRig::event(int32_t kind, int32_t target, int32_t status) {
    if (record_ == nullptr) {
        return;
    }
    HostEvent event;
    std::memset(&event, 0, sizeof event);
    event.kind = kind;
    event.value = status;
    event.target = target;
    intoObject([&] {
        record_->eventFunction(record_->object, &event);
        return CorvaneWord{0};
    });
}

void AudioRig::setShape(const std::string* text) {
    if (text != nullptr) {
        shapeText_ = *text;
        storeAt(pins_.shapeVariable, shapeText_.c_str());
    } else {
        storeAt(pins_.shapeVariable, static_cast<const char*>(nullptr));
    }
    event(kHostEventPinStatus, pins_.shape, kStatusChanged);
}

void AudioRig::setMute(int16_t value) {
    storeAt(pins_.muteVariable, value);
    event(kHostEventPinStatus, pins_.mute, kStatusChanged);
}

CorvaneWord AudioRig::process(int32_t offset, int32_t count) {
    const ProcessFunction current = record_ != nullptr ? record_->processFunction : nullptr;
    if (current == nullptr) {
        return 0;
    }
    return intoObject([&] { return current(record_->object, offset, count); });
}

CorvaneWord AudioRig::answerRequest(int32_t request, CorvaneWord, int32_t, void*, float) {
    ++requestCount_;
    if (closedInside_) {
        ++requestsAfterClose_;
        return 0;
    }
    if (request == closeInside && callDepth_ > 0) {
        closedInside_ = true;
        record_->dispatcher(record_, kAudioClose, 0, 0, nullptr, 0.0f);
        return 0;
    }
    switch (request) {
        case kAudioRequestPinCount:
            return pins_.count;
        case kAudioRequestStateValue:
            return ++stateValue_;
        case kAudioRequestCurveValue:
            return kHostValue;
        default:
            return 0;
    }
}

bool moduleAllocationsCountable(MakeModuleFunction makeModule) {
    if (!AllocationMeter::hookLinked) {
        return false;
    }
    void* made = nullptr;
    int64_t allocations = 0;
    {
        ArmedAllocations armed;
        made = makeModule(0, kAudioObjectType, nullptr, kHostValue);
        allocations = armed.allocations();
    }
    auto* record = static_cast<AudioHostRecord*>(made);
    if (record != nullptr && record->dispatcher != nullptr) {
        record->dispatcher(record, kAudioClose, 0, 0, nullptr, 0.0f);
    }
    return allocations > 0;
}

}  // namespace corvane::validate
