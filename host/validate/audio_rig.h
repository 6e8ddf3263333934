// A host for one audio object that a check drives through the object's
// record only: it keeps the pins' data in buffers with guard zones, answers
// the object's requests and counts them.
#pragma once

#include <corvane/audio_host_record.h>
#include <corvane/module_properties.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/callback_directory.h"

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

struct AudioPins {
    int32_t shape = -1;
    int32_t pitch = -1;
    int32_t sync = -1;
    int32_t mute = -1;
    int32_t output = -1;
    void* shapeVariable = nullptr;
    void* pitchVariable = nullptr;
    void* syncVariable = nullptr;
    void* muteVariable = nullptr;
    void* outputVariable = nullptr;
    int32_t count = 0;
};

class AudioRig final : public host::CallbackTarget {
  public:
    static constexpr int32_t kMaxBlock = 8192;  // samples per process call at most
    static constexpr int32_t kCapacity = 9216;  // samples per buffer, room for offsets
    static constexpr int32_t kMaxPinsAsked = 64;

    // Makes the object; `made()` tells whether makeModule gave a usable record.
    explicit AudioRig(MakeModuleFunction makeModule);
    ~AudioRig();
    AudioRig(const AudioRig&) = delete;
    AudioRig& operator=(const AudioRig&) = delete;

    bool made() const { return record_ != nullptr; }
    const std::string& problem() const { return problem_; }
    AudioHostRecord* record() const { return record_; }

    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f);
    // Rate and block size, open, then the pins' data in their variables.
    // False (with problem()) when the object lacks one of the five pins.
    bool open(float sampleRate, int32_t blockSize);
    bool opened() const { return opened_; }
    CorvaneWord close();  // opcode 1; the record is gone afterwards

    void event(int32_t kind, int32_t target, int32_t status);
    // Stores the text's address in the "shape" variable (null for null) and
    // reports the change.
    void setShape(const std::string* text);
    void setMute(int16_t value);
    CorvaneWord process(int32_t offset, int32_t count);

    const AudioPins& pins() const { return pins_; }
    GuardedSignal pitch{kCapacity};
    GuardedSignal sync{kCapacity};
    GuardedSignal output{kCapacity};

    // The process function that open installed: the sounding one.
    ProcessFunction soundingFunction() const { return soundingFunction_; }
    int64_t requestCount() const { return requestCount_; }

    // The host closes the object (opcode 1) from inside this request;
    // kNeverClose: never. Once the object's outermost call has returned, the
    // record is gone.
    static constexpr int32_t kNeverClose = -1;
    int32_t closeInside = kNeverClose;
    bool closedInside() const { return closedInside_; }
    // Requests that arrived after that close, which should be none.
    int64_t requestsAfterClose() const { return requestsAfterClose_; }

    CorvaneWord answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c, float d) override;

  private:
    // Runs one call into the object, and forgets the record after the
    // outermost one when the object was closed inside it.
    template <class Call>
    CorvaneWord intoObject(Call call);
    bool learnPins();
    void connect();

    AudioHostRecord* record_ = nullptr;
    std::string problem_;
    bool opened_ = false;
    AudioPins pins_;
    std::string shapeText_;
    ProcessFunction soundingFunction_ = nullptr;
    int64_t requestCount_ = 0;
    CorvaneWord stateValue_ = 0;
    int32_t callDepth_ = 0;
    bool closedInside_ = false;
    int64_t requestsAfterClose_ = 0;
};

// Whether the module's allocations reach the validator's counting operator
// new on this build: arms the meter around making and closing one object.
bool moduleAllocationsCountable(MakeModuleFunction makeModule);

}  // namespace corvane::validate
