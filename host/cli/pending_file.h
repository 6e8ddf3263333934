// An output file that appears only when complete: written under a hidden
// temporary name beside the target and renamed into place on commit.
#pragma once

#include <string>

namespace corvane::host {

class PendingFile {
  public:
    PendingFile() = default;
    // Without a commit the temporary file is removed.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Fails with "cannot write output file 'TARGET': reason".
    bool create(const std::string& target, std::string& error);
    int descriptor() const { return descriptor_; }
    // Hands the descriptor to a writer that closes it itself.
    int takeDescriptor();
    const std::string& target() const { return target_; }

    // Closes the descriptor if it is still ours, and renames.
    bool commit(std::string& error);
    void discard();

    static std::string failure(const std::string& target, const std::string& reason);

  private:
    std::string target_;
    std::string temporary_;
    int descriptor_ = -1;
};

}  // namespace corvane::host
