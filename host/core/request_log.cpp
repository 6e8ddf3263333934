// Request log: kept entries plus a count per request number.
#include "core/request_log.h"

namespace corvane::host {

// Counts requests by number and keeps the first kMaxEntries in full, so the counts stay right
// after the entries stop; a caller adds first and hands the returned place back with the answer.
std::size_t RequestLog::add(HostRequest entry) {
    ++counts_[entry.request];
    ++total_;
    if (entries_.size() >= kMaxEntries) {
        return kNotKept;
    }
    entries_.push_back(std::move(entry));
    return entries_.size() - 1;
}

void RequestLog::answer(std::size_t place, CorvaneWord answer) {
    // kNotKept is the largest size_t, so the answer to an unkept request is dropped here.
    if (place < entries_.size()) {
        entries_[place].answer = answer;
    }
}

void RequestLog::clear() {
    entries_.clear();
    counts_.clear();
    total_ = 0;
}

std::size_t RequestLog::count(int32_t request) const {
    const auto found = counts_.find(request);
    return found != counts_.end() ? found->second : 0;
}

std::vector<int32_t> RequestLog::numbers() const {
    std::vector<int32_t> numbers;
    numbers.reserve(entries_.size());
    for (const HostRequest& entry : entries_) {
        numbers.push_back(entry.request);
    }
    return numbers;
}

}  // namespace corvane::host
