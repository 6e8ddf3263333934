// A fresh temporary directory made the current one for its owner's lifetime,
// so that the module's relative file names land there.
#pragma once

#include <filesystem>
#include <string>

namespace corvane::host {

class ScratchDirectory {
  public:
    explicit ScratchDirectory(const std::string& purpose);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    bool ready() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // Forgets the directory, for a check that removed it itself.
    void release() { path_.clear(); }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace corvane::host
