// A host for one audio object that a check drives through the host core's
// session: it keeps the pins' buffers with guard zones and closes the
// object from inside a request when a check asks for it.
#pragma once

#include <corvane/audio_host_record.h>
#include <corvane/module_properties.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/audio_session.h"
#include "core/product_pins.h"

namespace corvane::validate {

// A float buffer that the object sees from `data()` on, with guard samples
// before and after it. Guards and unused entries hold a marker pattern.
class GuardedSignal {
  public:
    static constexpr int32_t kGuard = 256;                // samples on each side
    static constexpr uint32_t kMarkerBits = 0x7FC0DEADu;  // a quiet NaN nobody computes

    explicit GuardedSignal(int32_t capacity);

    float* data() { return storage_.data() + kGuard; }
    int32_t capacity() const { return capacity_; }
    void fillMarker();
    void fill(float value);
    // Entries outside first .. first + count - 1 (guards included) that no
    // longer hold the marker; -1 for none, else the first one, counted from
    // the start of the guard before the buffer.
    int64_t firstChangedOutside(int32_t first, int32_t count) const;
    const std::vector<float>& storage() const { return storage_; }
    std::vector<float>& storage() { return storage_; }

  private:
    int32_t capacity_;
    std::vector<float> storage_;
};

class AudioRig final : private host::AudioRequestObserver {
  public:
    static constexpr int32_t kMaxBlock = 8192;  // samples per process call at most
    static constexpr int32_t kCapacity = 9216;  // samples per buffer, room for offsets

    // Makes the object; `made()` tells whether makeModule gave a usable record.
    explicit AudioRig(MakeModuleFunction makeModule);
    AudioRig(const AudioRig&) = delete;
    AudioRig& operator=(const AudioRig&) = delete;

    bool made() const { return record() != nullptr; }
    const std::string& problem() const { return problem_; }
    const AudioHostRecord* record() const;

    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f);
    // Rate and block size, open, then the pins' data in their variables.
    // False (with problem()) when the object lacks one of the five pins.
    bool open(float sampleRate, int32_t blockSize);
    bool opened() const { return opened_; }
    CorvaneWord close();  // kAudioClose; the record is gone afterwards

    void event(int32_t kind, int32_t target, int32_t status);
    // Stores the text's address in the wave text pin's variable (null for null) and
    // reports the change.
    void setShape(const std::string* text);
    void setMute(int16_t value);
    CorvaneWord process(int32_t offset, int32_t count);

    const host::ProductPins& pins() const { return pins_; }
    GuardedSignal pitch{kCapacity};
    GuardedSignal sync{kCapacity};
    GuardedSignal output{kCapacity};

    // The process function that open installed: the sounding one.
    ProcessFunction soundingFunction() const { return soundingFunction_; }
    int64_t requestCount() const;

    // The host closes the object (kAudioClose) from inside this request;
    // kNeverClose: never. Once the object's outermost call has returned, the
    // record is gone.
    static constexpr int32_t kNeverClose = -1;
    int32_t closeInside = kNeverClose;
    bool closedInside() const { return closedInside_; }
    // Requests that arrived after that close, which should be none.
    int64_t requestsAfterClose() const;

  private:
    void requestArrived(host::AudioSession& session, int32_t request) override;
    bool findPins();
    void connect();

    std::unique_ptr<host::AudioSession> session_;
    std::string problem_;
    bool opened_ = false;
    host::ProductPins pins_;
    ProcessFunction soundingFunction_ = nullptr;
    bool closedInside_ = false;
};

// Whether the module's allocations reach the validator's counting operator
// new on this build: arms the meter around making and closing one object.
bool moduleAllocationsCountable(MakeModuleFunction makeModule);

}  // namespace corvane::validate
