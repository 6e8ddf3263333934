// Writes a mono 32-bit float WAV file whose length
// is known before the first sample, so that it can go to a pipe or a device
// as well as to a file that appears only when complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/output_file.h"

namespace corvane::host {

// The header carries no time stamp or other varying field: the same samples
// give the same bytes.
class WavFile {
  public:
    // The largest sample count whose data still fits a RIFF size field.
    static constexpr uint64_t kMaxSamples = (0xFFFFFFFFu - 128u) / sizeof(float);

    bool create(const std::string& target, int32_t sampleRate, uint64_t samples,
                std::string& error);
    bool write(const float* samples, std::size_t count, std::string& error);
    // Fails unless exactly the announced number of samples was written.
    bool commit(std::string& error);

    std::string shownName() const { return output_.shownName(); }

  private:
    OutputFile output_;
    uint64_t announced_ = 0;
    uint64_t written_ = 0;
};

}  // namespace corvane::host
