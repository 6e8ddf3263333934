// The audio rig: one object behind the host core's session, with guarded
// buffers and a host that may close it from inside a request.
#include "validate/audio_rig.h"

#include <cstring>

#include "core/allocation_counter.h"

namespace corvane::validate {
namespace {

// Connects a check to one audio object through the host session and keeps the marked buffers that
// reveal stray writes. The constructor makes the object and registers the rig as request observer;
// open then applies the settings, finds the pins and connects buffers and starting values. Without
// a session the calls do nothing or answer 0, false or null, so a failed construction shows
// through made() and problem(). During a call the session reports requests back to requestArrived,
// which may close the object on the spot.
constexpr int32_t kHostValue = 0x5A17;

// Copies the bit pattern; a plain conversion would give the number 0x7FC0DEAD as a float instead
// of the NaN.
float markerValue() {
    float value;
    const uint32_t bits = GuardedSignal::kMarkerBits;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// Room for a guard on both sides: a capacity of 9216 takes 9216 + 2 * 256 = 9728 entries.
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

// Writes only the part the object sees; the guards keep their marker.
void GuardedSignal::fill(float value) {
    for (int32_t i = 0; i < capacity_; ++i) {
        data()[i] = value;
    }
}

// With first 100 and count 50, begin is 356 and end 406, and every entry outside that range is
// tested. A negative count is treated as 0, so then the whole storage must be untouched.
int64_t GuardedSignal::firstChangedOutside(int32_t first, int32_t count) const {
    const int64_t begin = static_cast<int64_t>(kGuard) + first;
    const int64_t end = begin + (count > 0 ? count : 0);
    for (std::size_t i = 0; i < storage_.size(); ++i) {
        const int64_t at = static_cast<int64_t>(i);
        if (at >= begin && at < end) {
            continue;
        }
        uint32_t bits;
        // Tested as bits, since the marker is a NaN and would compare unequal to itself as a
        // float.
        std::memcpy(&bits, &storage_[i], sizeof bits);
        if (bits != kMarkerBits) {
            return at;
        }
    }
    return -1;
}

AudioRig::AudioRig(MakeModuleFunction makeModule) {
    host::ModuleEntryPoints module;
    module.makeModule = makeModule;
    // The settings reach the object only at open; until then they bound the
    // blocks that the do-nothing process function is given.
    host::AudioSettings settings;
    settings.blockSize = kCapacity;
    session_ = host::AudioSession::make(module, settings, problem_);
    if (session_ != nullptr) {
        // Set before any open, so requests made during the open are seen. The session is given
        // this rig's address, which is one reason the rig must not be copied.
        session_->setRequestObserver(this);
    }
}

const AudioHostRecord* AudioRig::record() const {
    return session_ != nullptr ? session_->record() : nullptr;
}

CorvaneWord AudioRig::dispatch(int32_t opcode, CorvaneWord a, int32_t b, void* c, float d) {
    return session_ != nullptr ? session_->dispatch(opcode, a, b, c, d) : 0;
}

bool AudioRig::open(float sampleRate, int32_t blockSize) {
    if (session_ == nullptr) {
        return false;
    }
    host::AudioSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = blockSize;
    session_->open(settings);
    if (record() == nullptr) {
        return true;  // closed inside the open
    }
    if (!findPins()) {
        return false;
    }
    opened_ = true;
    // Read before connect sends the first pin values, so it is the function that open itself left
    // in the record.
    soundingFunction_ = record()->processFunction;
    connect();
    return true;
}

CorvaneWord AudioRig::close() {
    return session_ != nullptr ? session_->close() : 0;
}

// Looks the pins up afresh on each open and fails if one of the required ones is absent. It
// dereferences the session, so open tests that first.
bool AudioRig::findPins() {
    pins_ = host::ProductPins::find(*session_, true);
    if (!pins_.missing(host::kAllProductPins).empty()) {
        problem_ = "the object does not describe the pins " +
                   host::ProductPins::names(host::kAllProductPins) + " with variables";
        return false;
    }
    return true;
}

// Gives the pins their full buffers, then a known start: empty text, pitch 0.5, sync 0 and mute 1.
void AudioRig::connect() {
    session_->useBuffer(pins_.pitch, pitch.data(), pitch.capacity());
    session_->useBuffer(pins_.sync, sync.data(), sync.capacity());
    session_->useBuffer(pins_.output, output.data(), output.capacity());
    session_->setText(pins_.shape, std::string());
    session_->setSignal(pins_.pitch, 0.5f);
    session_->setSignal(pins_.sync, 0.0f);
    session_->setChoice(pins_.mute, 1);
}

void AudioRig::event(int32_t kind, int32_t target, int32_t status) {
    if (session_ != nullptr) {
        session_->sendEvent(kind, target, status);
    }
}

void AudioRig::setShape(const std::string* text) {
    if (session_ == nullptr) {
        return;
    }
    if (text != nullptr) {
        session_->setText(pins_.shape, *text);
    } else {
        session_->setNoText(pins_.shape);
    }
}

void AudioRig::setMute(int16_t value) {
    if (session_ != nullptr) {
        session_->setChoice(pins_.mute, value);
    }
}

CorvaneWord AudioRig::process(int32_t offset, int32_t count) {
    return session_ != nullptr ? session_->process(offset, count) : 0;
}

int64_t AudioRig::requestCount() const {
    return session_ != nullptr ? static_cast<int64_t>(session_->requests().total()) : 0;
}

int64_t AudioRig::requestsAfterClose() const {
    return session_ != nullptr ? session_->requestsAfterClose() : 0;
}

// Runs while the object is still inside the call that made the request. The flag is set before
// close, so it already reads true during anything that close sets off.
void AudioRig::requestArrived(host::AudioSession& session, int32_t request) {
    if (request == closeInside && session.insideCall()) {
        closedInside_ = true;
        session.close();
    }
}

bool moduleAllocationsCountable(MakeModuleFunction makeModule) {
    if (!host::allocationHookLinked()) {
        return false;
    }
    void* made = nullptr;
    int64_t allocations = 0;
    {
        host::AllocationScope armed;
        // Only the making is counted; the scope ends before the probe object is closed.
        made = makeModule(0, host::AudioSession::kAudioObjectType, nullptr, kHostValue);
        allocations = armed.allocations();
    }
    auto* record = static_cast<AudioHostRecord*>(made);
    // Closed straight through its dispatcher, as this object has no session to do it.
    if (record != nullptr && record->dispatcher != nullptr) {
        record->dispatcher(record, kAudioClose, 0, 0, nullptr, 0.0f);
    }
    // Zero means that the module's allocations did not reach the counter, so a later count of zero
    // would prove nothing.
    return allocations > 0;
}

}  // namespace corvane::validate
