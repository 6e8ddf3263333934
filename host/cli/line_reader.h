// Reads an input file line by line with a bound on each line, so that a
// file without line ends (a device, an endless pipe) never fills memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::host {

class LineReader {
  public:
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;  // 1 MiB
    static constexpr const char* kStandardInputName = "-";

    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // "-" reads standard input. A FIFO is waited on, as cat does; a
    // directory is refused. Fails with "cannot read 'NAME': reason".
    bool open(const std::string& path, std::string& error);

    // The next line without its line end (a trailing carriage return goes
    // too). False at the end of the input, or with a message naming the
    // file and the line when a read fails or the line is longer than
    // kMaxLineBytes (error is empty at the end).
    bool next(std::string& line, std::string& error);

    int lineNumber() const { return lineNumber_; }
    // "standard input" for "-", else the name as given.
    std::string shownName() const;

  private:
    bool fill(std::string& error);

    std::string path_;
    int descriptor_ = -1;
    bool ownsDescriptor_ = true;
    std::vector<char> buffer_;
    std::size_t start_ = 0;  // unread bytes in buffer_: start_ .. end_
    std::size_t end_ = 0;
    bool atEnd_ = false;
    int lineNumber_ = 0;
};

}  // namespace corvane::host
