// What a benchmark case plays: MIDI in, blocks of samples out.
#pragma once

#include <cstdint>

namespace corvane::lv2bench {

class Player {
  public:
    virtual ~Player() = default;
    // A channel message for the start of the next block.
    virtual void sendMidi(uint8_t status, uint8_t data1, uint8_t data2) = 0;
    // One block of `frames` samples, at most the block size it was made for.
    virtual const float* run(uint32_t frames) = 0;
};

}  // namespace corvane::lv2bench
