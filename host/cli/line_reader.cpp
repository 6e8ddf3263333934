// Bounded line reading straight from the descriptor.
#include "cli/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace corvane::host {
namespace {

// Reads lines through one fixed buffer, where start_ and end_ bound the bytes not yet handed out.
// next copies up to a newline and calls fill when it needs more, so a line may be pieced together
// from several reads. When next returns false, an empty error means the end of the input or no
// open descriptor, and a text means a failure.
constexpr std::size_t kReadBytes = 64 * 1024;

}  // namespace

LineReader::~LineReader() {
    if (descriptor_ >= 0 && ownsDescriptor_) {
        close(descriptor_);
    }
}

std::string LineReader::shownName() const {
    return path_ == kStandardInputName ? std::string("standard input") : path_;
}

bool LineReader::open(const std::string& path, std::string& error) {
    path_ = path;
    if (path == kStandardInputName) {
        descriptor_ = STDIN_FILENO;
        ownsDescriptor_ = false;
    } else {
        descriptor_ = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) {
            error = "cannot read '" + path + "': " + std::strerror(errno);
            return false;
        }
    }
    // Opening a directory for reading succeeds, so it has to be caught here. The destructor closes
    // the descriptor.
    struct stat status;
    if (fstat(descriptor_, &status) == 0 && S_ISDIR(status.st_mode)) {
        error = "cannot read '" + path + "': it is a directory";
        return false;
    }
    buffer_.resize(kReadBytes);
    return true;
}

bool LineReader::fill(std::string& error) {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    for (;;) {
        const ssize_t got = read(descriptor_, buffer_.data() + end_, buffer_.size() - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        // The end is only noted; next still has to deliver a last line without a newline.
        if (got == 0) {
            atEnd_ = true;
            return true;
        }
        if (errno != EINTR) {
            error = "cannot read " + shownName() + " at line " + std::to_string(lineNumber_ + 1) +
                    ": " + std::strerror(errno);
            return false;
        }
    }
}

bool LineReader::next(std::string& line, std::string& error) {
    line.clear();
    error.clear();
    if (descriptor_ < 0) {
        return false;
    }
    for (;;) {
        const char* from = buffer_.data() + start_;
        const char* until = buffer_.data() + end_;
        const char* newline = std::find(from, until, '\n');
        // The length is checked after each piece, so an endless line outgrows the limit by one
        // buffer at most.
        line.append(from, newline);
        start_ = static_cast<std::size_t>(newline - buffer_.data());
        // The line end may be the rest of a carriage return and line feed.
        if (line.size() > kMaxLineBytes + 1 ||
            (line.size() == kMaxLineBytes + 1 && line.back() != '\r')) {
            error =
                shownName() + " line " + std::to_string(lineNumber_ + 1) + " is longer than 1 MiB";
            return false;
        }
        if (newline != until) {
            ++start_;
            break;
        }
        if (atEnd_) {
            if (line.empty()) {
                return false;
            }
            break;
        }
        // All bytes are copied by now, so the whole buffer is free. A read into no space would
        // return 0 and pass for the end.
        start_ = end_ = 0;
        if (!fill(error)) {
            return false;
        }
    }
    ++lineNumber_;
    // Removes one carriage return only.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

}  // namespace corvane::host
