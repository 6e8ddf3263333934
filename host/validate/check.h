// One validator check: its name, what it runs, and the context it runs in
// (the module's exports, the seeded random numbers, the step being taken and
// the outcome so far).
#pragma once

#include <corvane/module_properties.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "validate/random.h"

namespace corvane::validate {

// The step a check is taking, kept where a crash or hang report can read it:
// the label is a constant text, so the record stays valid in a forked parent.
struct StepMark {
    const char* label = "start";
    int64_t number = 0;
    int64_t detail = 0;
};

// Where checks note their steps; the runner may move it into memory that it
// shares with a child process.
StepMark*& currentStep();
std::string describeStep(const StepMark& step);

struct CheckOutcome {
    bool passed = true;
    bool skipped = false;
    std::string tried;    // what was tried, in a few words
    int64_t times = 0;    // how many times
    std::string message;  // why it failed, or why it was skipped
    std::string note;     // a remark on a passing run (what could not be checked)
};

class CheckContext {
  public:
    CheckContext(GetModulePropertiesFunction getModuleProperties, MakeModuleFunction makeModule,
                 uint64_t seed, bool quick);

    MakeModuleFunction makeModule() const { return makeModule_; }
    GetModulePropertiesFunction getModuleProperties() const { return getModuleProperties_; }
    uint64_t seed() const { return seed_; }
    bool quick() const { return quick_; }
    Random& random() { return random_; }

    // Repetitions: the full count, or a tenth of it in quick mode.
    int64_t repetitions(int64_t full) const;

    void step(const char* label, int64_t number, int64_t detail = 0);
    void tried(std::string text) { outcome_.tried = std::move(text); }
    void count(int64_t times = 1) { outcome_.times += times; }
    void note(std::string text);
    // Keeps the first failure, with the step it happened in; returns false so
    // that a check can write `return context.fail(...)`.
    bool fail(const std::string& message);
    void skip(std::string reason);
    bool failed() const { return !outcome_.passed; }

    const CheckOutcome& outcome() const { return outcome_; }

  private:
    GetModulePropertiesFunction getModuleProperties_;
    MakeModuleFunction makeModule_;
    uint64_t seed_;
    bool quick_;
    Random random_;
    CheckOutcome outcome_;
};

// The verdict on a close sent from inside one of the object's own calls: it
// must have been sent, and nothing may have reached the host after it. False
// (with the failure noted) otherwise.
bool closedInsideCleanly(CheckContext& context, bool closedInside, int64_t requestsAfterClose,
                         const char* who, const std::string& scenario);

struct Check {
    std::string_view name;
    std::string_view summary;
    void (*run)(CheckContext& context);
};

// Every check, in the order they run.
const std::vector<Check>& allChecks();

// The checks of each group, defined next to their code.
void addAudioChecks(std::vector<Check>& checks);
void addEditorChecks(std::vector<Check>& checks);
void addFileChecks(std::vector<Check>& checks);

// The line printed for a finished check.
std::string resultLine(std::string_view name, const CheckOutcome& outcome, uint64_t seed);

}  // namespace corvane::validate
