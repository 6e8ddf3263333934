// The check context, the list of all checks and the result line.
#include "validate/check.h"

namespace corvane::validate {

// Collects what a running check reports and turns it into one printed line. The step mark is
// reached through a static pointer that is returned by reference, so a caller can point it at
// other memory and later steps are written there. A failure reads the same mark and therefore
// names the last step set before it. The list of checks is built once, on first use, from the
// three groups.
StepMark*& currentStep() {
    static StepMark local;
    static StepMark* step = &local;
    return step;
}

// Label "paint", number 12 and detail 300 give "paint #12 (300)"; a zero detail is left out.
std::string describeStep(const StepMark& step) {
    std::string text = step.label != nullptr ? step.label : "?";
    text += " #" + std::to_string(step.number);
    if (step.detail != 0) {
        text += " (" + std::to_string(step.detail) + ")";
    }
    return text;
}

CheckContext::CheckContext(GetModulePropertiesFunction getModuleProperties,
                           MakeModuleFunction makeModule, uint64_t seed, bool quick)
    : getModuleProperties_(getModuleProperties),
      makeModule_(makeModule),
      seed_(seed),
      quick_(quick),
      random_(seed) {}

// Quick mode turns 4000 into 400, and 5 into 0, which is raised to 1 so that a loop runs at least
// once.
int64_t CheckContext::repetitions(int64_t full) const {
    constexpr int64_t kQuickDivisor = 10;
    const int64_t scaled = quick_ ? full / kQuickDivisor : full;
    return scaled > 0 ? scaled : 1;
}

void CheckContext::step(const char* label, int64_t number, int64_t detail) {
    StepMark& mark = *currentStep();
    mark.label = label;
    mark.number = number;
    mark.detail = detail;
}

void CheckContext::note(std::string text) {
    // A text already contained in the note is dropped, so a remark repeated in every round appears
    // once.
    if (outcome_.note.find(text) != std::string::npos) {
        return;
    }
    if (!outcome_.note.empty()) {
        outcome_.note += "; ";
    }
    outcome_.note += text;
}

bool CheckContext::fail(const std::string& message) {
    // The step is read at once, because later steps overwrite the mark. Failures after the first
    // change nothing.
    if (outcome_.passed) {
        outcome_.passed = false;
        outcome_.message = message + " at step " + describeStep(*currentStep());
    }
    return false;
}

void CheckContext::skip(std::string reason) {
    // Leaves passed as it was, so failed() stays false for a check that was only skipped.
    outcome_.skipped = true;
    outcome_.message = std::move(reason);
}

const std::vector<Check>& allChecks() {
    static const std::vector<Check> checks = [] {
        std::vector<Check> list;
        addAudioChecks(list);
        addEditorChecks(list);
        addFileChecks(list);
        return list;
    }();
    return checks;
}

std::string resultLine(std::string_view name, const CheckOutcome& outcome, uint64_t seed) {
    std::string line;
    if (outcome.skipped) {
        line = "skipped ";
    } else {
        line = outcome.passed ? "passed  " : "FAILED  ";
    }
    line += std::string(name) + ": " + outcome.tried;
    if (outcome.times > 0) {
        line += ", " + std::to_string(outcome.times) + " times";
    }
    if (outcome.skipped) {
        line += "; " + outcome.message;
    } else if (!outcome.passed) {
        // The seed is printed only for failures, where it is needed to repeat the random input.
        line += "; " + outcome.message + ", seed " + std::to_string(seed);
    }
    if (!outcome.note.empty()) {
        line += "; " + outcome.note;
    }
    return line;
}

bool closedInsideCleanly(CheckContext& context, bool closedInside, int64_t requestsAfterClose,
                         const char* who, const std::string& scenario) {
    // Tested first, because without a close the count of later requests proves nothing.
    if (!closedInside) {
        return context.fail(std::string("the ") + who +
                            " made no request to close inside: " + scenario);
    }
    if (requestsAfterClose != 0) {
        return context.fail(std::to_string(requestsAfterClose) +
                            " requests arrived after the close");
    }
    return true;
}

}  // namespace corvane::validate
