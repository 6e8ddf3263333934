// The validator's own machinery: the reading of wave texts it accepts from
// the editor, its options, and (where checks are forked) the reports of a
// check that crashes or hangs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validate/check.h"
#include "validate/editor_rig.h"
#include "validate/isolation.h"
#include "validate/validator.h"

namespace {

using corvane::validate::isFiniteWaveText;

// Feeds isFiniteWaveText and parseValidateArguments rows of input and compares each verdict with
// the expected one. Outside Windows, the isolation test passes runIsolated a check that never
// returns, with runHere as the function to run it, and reads step and seed back from the result
// line. pairs builds a wave text by repetition; a count of 0 gives an empty text.
std::string pairs(const std::string& pair, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += pair;
    }
    return text;
}

TEST(ValidatorWaveText, AcceptsOnlyThirtyOneFinitePairs) {
    const struct {
        std::string text;
        bool accepted;
    } rows[] = {
        {pairs("(-4.5,2.5)", 31), true}, {pairs("(0,0)", 31), true},
        {pairs("(0,0)", 30), false},     {pairs("(0,0)", 32), false},
        {pairs("(0,inf)", 31), false},   {pairs("(nan,0)", 31), false},
        {pairs("(0,-1e39)", 31), false},  // beyond single precision
        {pairs("(0,-4e37)", 31), false},  // finite y, but its level overflows
        {pairs("(0,-1e37)", 31), true},  {pairs("(0,0)", 31) + "\n", false},
    };
    for (const auto& row : rows) {
        std::string why;
        // 31 pairs make a long text, 310 characters for (-4.5,2.5), so a failure shows only the
        // first 40.
        EXPECT_EQ(isFiniteWaveText(row.text, why), row.accepted) << row.text.substr(0, 40) << why;
    }
}

TEST(ValidatorOptions, ReadsEveryOptionAndRejectsStrangers) {
    corvane::validate::ValidateOptions options;
    std::string error;
    // A value may be the next argument (--seed 42) or follow an equals sign (--seconds=3); both
    // spellings are read here.
    ASSERT_TRUE(corvane::validate::parseValidateArguments(
        {"m.so", "--seed", "42", "--seconds=3", "--quick", "--filter", "audio", "--only-failed"},
        options, error))
        << error;
    EXPECT_EQ(options.modulePath, "m.so");
    EXPECT_EQ(options.seed, 42u);
    EXPECT_TRUE(options.seedGiven);
    EXPECT_EQ(options.secondsPerCheck, 3.0);
    EXPECT_TRUE(options.quick && options.onlyFailed && !options.inProcess);
    EXPECT_EQ(options.filter, "audio");
    // In order: a value left out, a negative seed, a time limit of zero, an unknown option and a
    // second module path.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--seed"},
                                                  {"--seed", "-1"},
                                                  {"--seconds", "0"},
                                                  {"--bogus"},
                                                  {"a.so", "b.so"}}) {
        corvane::validate::ValidateOptions ignored;
        EXPECT_FALSE(corvane::validate::parseValidateArguments(wrong, ignored, error)) << wrong[0];
    }
}

#ifndef _WIN32

void crashes(corvane::validate::CheckContext& context) {
    context.step("poke", 3, 7);
    // Volatile, so that the compiler does not drop a write whose value nobody reads.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

void hangs(corvane::validate::CheckContext& context) {
    // No second number is given, and the report shows it as 0: wait #5 (0).
    context.step("wait", 5);
    for (;;) {
    }
}

// The checks here use the context only through step, so two null pointers are enough for it.
corvane::validate::CheckOutcome runHere(const corvane::validate::Check& check,
                                        const corvane::validate::ValidateOptions& options) {
    corvane::validate::CheckContext context(nullptr, nullptr, options.seed, true);
    check.run(context);
    return context.outcome();
}

TEST(ValidatorIsolation, ReportsACrashOrHangWithItsStepAndSeed) {
    // Under a sanitizer a crash ends in its report and an abort instead.
    // The crash comes long before its time limit, however busy the machine;
    // the hang waits out a short one.
    const struct {
        corvane::validate::Check check;
        double seconds;  // the check's time limit
        const char* start;
        const char* end;
    } rows[] = {
        {{"crasher", "", crashes}, 60.0, "FAILED  crasher: ", " at step poke #3 (7), seed 9"},
        {{"hanger", "", hangs},
         0.2,
         "FAILED  hanger: hung for more than 0.2 s",
         " at step wait #5 (0), seed 9"},
    };
    for (const auto& row : rows) {
        corvane::validate::ValidateOptions options;
        options.seed = 9;
        options.secondsPerCheck = row.seconds;
        const corvane::validate::ChildResult result =
            corvane::validate::runIsolated(row.check, options, {}, runHere);
        EXPECT_FALSE(result.passed);
        const std::string end = row.end;
        // A backward search from position 0 can match only there, so this tests the prefix. The
        // text between start and end stays unchecked.
        EXPECT_EQ(result.line.rfind(row.start, 0), 0u) << result.line;
        // ASSERT, because size() is unsigned: with a line shorter than end the subtraction below
        // would wrap.
        ASSERT_GE(result.line.size(), end.size());
        EXPECT_EQ(result.line.substr(result.line.size() - end.size()), end) << result.line;
    }
}

#endif

}  // namespace
