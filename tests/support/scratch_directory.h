// Runs a test inside a fresh empty current directory and restores the old one
// afterwards, for code that uses relative file names.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/scratch_directory.h"

namespace corvane::testing {

class ScratchDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.emplace("panel");
        ASSERT_TRUE(scratch_->ready()) << "no temporary directory";
    }

    void TearDown() override { scratch_.reset(); }

    // The file's bytes exactly as stored (no line-end translation).
    static std::string readBytes(const char* name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeBytes(const char* name, const std::string& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static bool exists(const char* name) { return std::filesystem::exists(name); }

    // The line end that text mode writes on this platform.
    static std::string textLineEnd() {
#ifdef _WIN32
        return "\r\n";
#else
        return "\n";
#endif
    }

    const std::filesystem::path& directory() const {
        return scratch_->path();
    }

  private:
    std::optional<host::ScratchDirectory> scratch_;
};

}  // namespace corvane::testing
