// What the objects asked of the host, kept for the tests and for looking back.
#pragma once

#include <corvane/host_callback.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace corvane::host {

struct HostRequest {
    int32_t request = 0;
    CorvaneWord a = 0;
    int32_t b = 0;
    void* c = nullptr;
    float d = 0.0f;
    std::string text;  // a copy of c for requests that pass a text
    CorvaneWord answer = 0;
    // How many requests of the same object were still being answered when
    // this one arrived: 1 for a request made from inside another's answer.
    int32_t depth = 0;

    // A request as it arrived, not answered yet.
    static HostRequest arrived(int32_t request, CorvaneWord a, int32_t b, void* c, float d) {
        HostRequest entry;
        entry.request = request;
        entry.a = a;
        entry.b = b;
        entry.c = c;
        entry.d = d;
        return entry;
    }
};

class RequestLog {
  public:
    // Long renders make a request per block; past this many entries only the
    // counts go on.
    static constexpr std::size_t kMaxEntries = 10000;
    static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);

    // Returns the entry's place for answer(), or kNotKept past kMaxEntries.
    std::size_t add(HostRequest entry);
    // Sets the answer of an entry that was added before it was answered.
    void answer(std::size_t place, CorvaneWord answer);
    void clear();

    const std::vector<HostRequest>& entries() const { return entries_; }
    std::size_t count(int32_t request) const;
    // Every request so far, kept or not.
    std::size_t total() const { return total_; }
    // The request numbers of the kept entries, in order.
    std::vector<int32_t> numbers() const;

  private:
    std::vector<HostRequest> entries_;
    std::map<int32_t, std::size_t> counts_;
    std::size_t total_ = 0;
};

}  // namespace corvane::host
