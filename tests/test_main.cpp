// The test program's entry. A skipped or disabled test tests nothing, so a run
// with one fails, the way a failed test does: a virtual display that does not
// start must not leave a green run with the real pop-up menus untested.
// Whoever knows that a skip is expected where they run sets
// CORVANE_ALLOW_SKIPS=1. (Under CTest, where each native test runs on its own,
// CTest reports such a test as skipped whatever its exit status; the scripts
// fail a run in which CTest reports one.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kAllowSkips[] = "CORVANE_ALLOW_SKIPS";

bool skipsAllowed() {
    const char* value = std::getenv(kAllowSkips);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (GTEST_FLAG_GET(list_tests)) {
        return status;  // nothing ran
    }
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    // Disabled tests count only where the filter chose them.
    const int skipped = run.skipped_test_count();
    const int disabled = run.reportable_disabled_test_count();
    if (skipped == 0 && disabled == 0) {
        return status;
    }
    if (skipsAllowed()) {
        std::printf("%d skipped and %d disabled tests allowed by %s=1\n", skipped, disabled,
                    kAllowSkips);
        return status;
    }
    std::printf("FAILED: %d skipped and %d disabled tests; %s=1 lets a run pass with them\n",
                skipped, disabled, kAllowSkips);
    std::fflush(stdout);
    return 1;
}
