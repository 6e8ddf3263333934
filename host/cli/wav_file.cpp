// WAV output through libsndfile, by way of a temporary file and a rename.
#include "cli/wav_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace corvane::host {
namespace {

std::string failure(const std::string& target, const std::string& reason) {
    return "cannot write output file '" + target + "': " + reason;
}

}  // namespace

WavFile::~WavFile() {
    discard();
}

bool WavFile::create(const std::string& target, int32_t sampleRate, std::string& error) {
    struct stat status;
    if (stat(target.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = failure(target, "it is a directory");
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = directory + (slash == std::string::npos ? "/." : ".") + name + ".XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    descriptor_ = mkstemp(path.data());
    if (descriptor_ < 0) {
        error = failure(target, std::strerror(errno));
        return false;
    }
    temporary_ = path.data();
    target_ = target;
    // mkstemp makes the file private; give it the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor_, 0666 & ~mask);

    SF_INFO format;
    std::memset(&format, 0, sizeof format);
    format.samplerate = sampleRate;
    format.channels = 1;
    format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file_ = sf_open_fd(descriptor_, SFM_WRITE, &format, SF_FALSE);
    if (file_ == nullptr) {
        error = failure(target, sf_strerror(nullptr));
        discard();
        return false;
    }
    return true;
}

bool WavFile::write(const float* samples, std::size_t count, std::string& error) {
    if (file_ == nullptr) {
        error = failure(target_, "the file is not open");
        return false;
    }
    const sf_count_t written = sf_write_float(file_, samples, static_cast<sf_count_t>(count));
    if (written != static_cast<sf_count_t>(count)) {
        error = failure(target_, sf_strerror(file_));
        return false;
    }
    return true;
}

bool WavFile::commit(std::string& error) {
    if (file_ == nullptr) {
        error = failure(target_, "the file is not open");
        return false;
    }
    const int closed = sf_close(file_);
    file_ = nullptr;
    const int descriptorClosed = close(descriptor_);
    descriptor_ = -1;
    if (closed != 0 || descriptorClosed != 0) {
        error = failure(target_, closed != 0 ? sf_error_number(closed) : std::strerror(errno));
        discard();
        return false;
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = failure(target_, std::strerror(errno));
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void WavFile::discard() {
    if (file_ != nullptr) {
        sf_close(file_);
        file_ = nullptr;
    }
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace corvane::host
