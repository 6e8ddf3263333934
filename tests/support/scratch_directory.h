// Runs a test inside a fresh empty current directory and restores the old one
// afterwards, for code that uses relative file names.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace corvane::testing {

class ScratchDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate =
                fs::temp_directory_path() /
                ("corvane-panel-" + std::to_string(stamp) + "-" + std::to_string(attempt));
            std::error_code error;
            if (fs::create_directory(candidate, error)) {
                directory_ = candidate;
                break;
            }
        }
        ASSERT_FALSE(directory_.empty()) << "no temporary directory";
        fs::current_path(directory_);
    }

    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::current_path(previous_, error);
        if (!directory_.empty()) {
            fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::add, error);
            fs::remove_all(directory_, error);
        }
    }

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
        return directory_;
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path directory_;
};

}  // namespace corvane::testing
