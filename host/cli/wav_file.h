// Writes a mono 32-bit float WAV file that appears only when complete.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/pending_file.h"

namespace corvane::host {

// The samples go to a hidden temporary file in the target's directory; commit
// renames it into place. Without a commit the temporary file is removed, so
// a failed render leaves no partial output behind.
class WavFile {
  public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    bool create(const std::string& target, int32_t sampleRate, std::string& error);
    bool write(const float* samples, std::size_t count, std::string& error);
    bool commit(std::string& error);

  private:
    void discard();

    PendingFile pending_;
    SNDFILE* file_ = nullptr;
};

}  // namespace corvane::host
