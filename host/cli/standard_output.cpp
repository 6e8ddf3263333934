// A forwarding stream buffer that keeps the reason of the first failed write.
#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace corvane::host {
namespace {

class RecordingBuffer final : public std::streambuf {
  public:
    explicit RecordingBuffer(std::streambuf* inner) : inner_(inner) {}

    // The first failure's errno, 0 when none; taking it clears it.
    int takeFailure() {
        const int failure = failure_;
        failure_ = 0;
        return failure;
    }

  protected:
    int_type overflow(int_type character) override {
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return traits_type::not_eof(character);
        }
        errno = 0;
        const int_type result = inner_->sputc(traits_type::to_char_type(character));
        if (traits_type::eq_int_type(result, traits_type::eof())) {
            note();
        }
        return result;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        errno = 0;
        const std::streamsize written = inner_->sputn(text, count);
        if (written < count) {
            note();
        }
        return written;
    }

    int sync() override {
        errno = 0;
        const int result = inner_->pubsync();
        if (result != 0) {
            note();
        }
        return result;
    }

  private:
    void note() {
        if (failure_ == 0) {
            failure_ = errno != 0 ? errno : EIO;
        }
    }

    std::streambuf* inner_;
    int failure_ = 0;
};

RecordingBuffer* watched = nullptr;

}  // namespace

void watchStandardOutput() {
    // Never destroyed: std::cout is flushed after static objects are gone,
    // through whatever buffer it holds then.
    static RecordingBuffer* const buffer = new RecordingBuffer(std::cout.rdbuf());
    std::cout.rdbuf(buffer);
    watched = buffer;
}

bool flushStandardOutput(std::string& error) {
    static bool reported = false;
    std::cout.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    int failure = flushed ? 0 : (errno != 0 ? errno : EIO);
    if (watched != nullptr) {
        const int recorded = watched->takeFailure();
        failure = recorded != 0 ? recorded : failure;
    }
    const bool failedUnseen = std::ferror(stdout) || !std::cout.good();
    if ((failure == 0 && !failedUnseen) || reported) {
        return true;
    }
    reported = true;
    // A failure of a direct write to stdout leaves only its mark, not its reason.
    error = std::string("cannot write standard output: ") +
            (failure != 0 ? std::strerror(failure) : "a write failed");
    return false;
}

}  // namespace corvane::host
