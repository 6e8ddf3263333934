// The real module file loaded and one patch of it made (an audio object and
// an editor sharing the "shape" pin), inside a scratch directory because the
// panel writes its saved-wave file into the current one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/module_library.h"
#include "core/patch.h"
#include "support/scratch_directory.h"

namespace corvane::testing {

class PatchTest : public ScratchDirectoryTest {
  protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        std::string error;
        library = host::ModuleLibrary::open(CORVANE_MODULE_PATH, error);
        ASSERT_NE(library, nullptr) << error;
        patch = host::Patch::create(library->entryPoints(), settings, error);
        ASSERT_NE(patch, nullptr) << error;
    }
    void TearDown() override {
        patch.reset();
        library.reset();
        ScratchDirectoryTest::TearDown();
    }

    // What the patch is made with; a fixture sets it before SetUp runs.
    host::AudioSettings settings;
    std::unique_ptr<host::ModuleLibrary> library;
    std::unique_ptr<host::Patch> patch;
};

}  // namespace corvane::testing
