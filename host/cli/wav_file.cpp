// WAV output through libsndfile, by way of a temporary file and a rename.
#include "cli/wav_file.h"

#include <cstring>

namespace corvane::host {

WavFile::~WavFile() {
    discard();
}

bool WavFile::create(const std::string& target, int32_t sampleRate, std::string& error) {
    if (!pending_.create(target, error)) {
        return false;
    }
    SF_INFO format;
    std::memset(&format, 0, sizeof format);
    format.samplerate = sampleRate;
    format.channels = 1;
    format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // The descriptor stays the pending file's to close.
    file_ = sf_open_fd(pending_.descriptor(), SFM_WRITE, &format, SF_FALSE);
    if (file_ == nullptr) {
        error = PendingFile::failure(target, sf_strerror(nullptr));
        discard();
        return false;
    }
    return true;
}

bool WavFile::write(const float* samples, std::size_t count, std::string& error) {
    if (file_ == nullptr) {
        error = PendingFile::failure(pending_.target(), "the file is not open");
        return false;
    }
    const sf_count_t written = sf_write_float(file_, samples, static_cast<sf_count_t>(count));
    if (written != static_cast<sf_count_t>(count)) {
        error = PendingFile::failure(pending_.target(), sf_strerror(file_));
        return false;
    }
    return true;
}

bool WavFile::commit(std::string& error) {
    if (file_ == nullptr) {
        error = PendingFile::failure(pending_.target(), "the file is not open");
        return false;
    }
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (closed != 0) {
        error = PendingFile::failure(pending_.target(), sf_error_number(closed));
        discard();
        return false;
    }
    return pending_.commit(error);
}

void WavFile::discard() {
    if (file_ != nullptr) {
        sf_close(file_);
        file_ = nullptr;
    }
    pending_.discard();
}

}  // namespace corvane::host
