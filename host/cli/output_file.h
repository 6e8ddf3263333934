// An output file that the user names, written so that what was there before
// is never damaged and a partial file never appears under the name.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::host {

// "standard output" for "-", else the name as given.
std::string shownOutputName(const std::string& target);

// A new name or an existing regular file is written into an unnamed file in
// its directory and given the name only by commit; a replaced file keeps its
// permission bits (and, for root, its owner and group). Where the system has
// no unnamed files, a named temporary file stands in, removed on failure and
// by the interrupt handlers. A symbolic link is followed, and the file it
// points to is the one replaced. Anything else that exists under the name (a
// device, a FIFO, the program's own standard output) is written into
// directly, as a shell redirection would; "-" is standard output.
class OutputFile {
  public:
    static constexpr const char* kStandardOutputName = "-";

    OutputFile() = default;
    // Without a commit, the output is discarded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Each fails with a one-line message naming the target.
    bool open(const std::string& target, std::string& error);
    // Buffered: the bytes reach the file in large writes.
    bool write(const void* bytes, std::size_t size, std::string& error);
    bool commit(std::string& error);
    void discard();

    std::string shownName() const { return shownOutputName(target_); }
    std::string failure(const std::string& reason) const;

  private:
    enum class Kind { closed, direct, unnamed, named };

    bool openDirect(const std::string& path, std::string& error);
    bool openReplacement(const std::string& path, const struct stat* existing, std::string& error);
    bool createNamed(std::string& error);
    bool flush(std::string& error);
    bool linkIntoPlace(std::string& error);
    bool renameIntoPlace(std::string& error);
    void closeAll();

    std::string target_;
    Kind kind_ = Kind::closed;
    int descriptor_ = -1;
    bool ownsDescriptor_ = true;  // false for standard output
    int directory_ = -1;          // the target's directory, for the replace-when-complete path
    std::string name_;            // the target's name in it
    std::string temporaryName_;   // the named temporary file, when there is one
    bool replacing_ = false;      // a file of that name existed at open
    std::vector<unsigned char> buffer_;
    std::size_t buffered_ = 0;
};

}  // namespace corvane::host
