// A host for audio objects that records every request in order with its
// arguments and answers with configurable values. The requests reach it
// through the host core's callback directory, as they reach our hosts'
// sessions. Recording allocates nothing until its reserved room is used up.
#pragma once

#include <corvane/audio_host_record.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/callback_directory.h"
#include "core/request_log.h"
#include "support/host_double.h"

namespace corvane::testing {

// The request's arguments as the host core logs them, with the record that
// made it. The text stays empty: copying it would allocate.
struct RecordedRequest : host::HostRequest {
    void* record = nullptr;
    std::array<char, 64> name{};  // kAudioRequestCurve: a copy of the text at c

    std::string nameText() const { return std::string(name.data()); }
};

class FakeAudioHost final : public HostDouble {
  public:
    static constexpr std::size_t kReservedRequests = 4096;
    static constexpr int32_t kRequestSlots = 32;
    static constexpr CorvaneWord kDefaultPinCount = 5;

    FakeAudioHost() {
        requests_.reserve(kReservedRequests);
        answers_.fill(0);
        answers_[kAudioRequestPinCount] = kDefaultPinCount;
    }
    ~FakeAudioHost() {
        for (const void* record : attached_) {
            host::unregisterRecord(record);
        }
    }
    // Requests made with this record's address come to this host from now
    // on; those of a record no host attached are answered 0.
    void attach(const void* record) {
        host::registerRecord(record, *this);
        attached_.push_back(record);
    }

    // The fixed answer to a request number (0 for all but
    // kAudioRequestPinCount, which answers kDefaultPinCount).
    void setAnswer(int32_t request, CorvaneWord value) {
        if (request >= 0 && request < kRequestSlots) {
            answers_[static_cast<std::size_t>(request)] = value;
        }
    }
    // When set, answers every request in place of the fixed answers.
    std::function<CorvaneWord(const RecordedRequest&)> responder;

    const std::vector<RecordedRequest>& requests() const { return requests_; }
    std::vector<int32_t> requestNumbers() const {
        std::vector<int32_t> numbers;
        for (const RecordedRequest& entry : requests_) {
            numbers.push_back(entry.request);
        }
        return numbers;
    }
    std::size_t count(int32_t request) const {
        std::size_t n = 0;
        for (const RecordedRequest& entry : requests_) {
            n += entry.request == request ? 1 : 0;
        }
        return n;
    }
    void clear() { requests_.clear(); }

  private:
    CorvaneWord answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c,
                              float d) override {
        return take(requestRecord(), request, a, b, c, d);
    }

    CorvaneWord take(void* record, int32_t request, CorvaneWord a, int32_t b, void* c, float d) {
        RecordedRequest entry;
        static_cast<host::HostRequest&>(entry) = host::HostRequest::arrived(request, a, b, c, d);
        entry.record = record;
        if (request == kAudioRequestCurve && c != nullptr) {
            const char* text = static_cast<const char*>(c);
            std::size_t length = 0;
            while (length + 1 < entry.name.size() && text[length] != '\0') {
                ++length;
            }
            std::memcpy(entry.name.data(), text, length);
        }
        requests_.push_back(entry);
        if (responder) {
            return responder(entry);
        }
        return request >= 0 && request < kRequestSlots ? answers_[static_cast<std::size_t>(request)]
                                                       : 0;
    }

    std::vector<RecordedRequest> requests_;
    std::array<CorvaneWord, kRequestSlots> answers_{};
    std::vector<const void*> attached_;
};

}  // namespace corvane::testing
