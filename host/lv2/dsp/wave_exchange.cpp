// The wave text's hand-over, with the state's copy beside it.
#include "lv2/dsp/wave_exchange.h"

namespace corvane::lv2 {

void WaveExchange::offer(const std::string& text) {
    const std::lock_guard<std::mutex> hold(mutex_);
    saved_ = text;
    handoff_.publish(text);
}

void WaveExchange::collect() {
    const std::lock_guard<std::mutex> hold(mutex_);
    handoff_.collect();
}

std::string WaveExchange::saved() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return saved_;
}

}  // namespace corvane::lv2
