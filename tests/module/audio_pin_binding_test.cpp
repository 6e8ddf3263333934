// Which PinStates buildPins binds, with what type, variable and storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/fake_audio_host.h"
#include "support/probe_audio_module.h"

namespace {

using corvane::PinState;
using corvane::testing::FakeAudioHost;
using corvane::testing::ProbeAudioModule;
using corvane::testing::ProbeLog;
using corvane::testing::ProbePin;

// Opens a probe module against a fake host for each row of kCases and compares the resulting
// PinStates with the row's list. The row's descriptions go to the module and its pin count to the
// host, whose answers must be set before kAudioOpen, because opening is what asks for them and
// binds the pins. Past the end of the expected list, each host pin must have no PinState.
constexpr int32_t kSkip = 0x400;              // no PinState ...
constexpr int32_t kKeep = 0x8000;             // ... unless this is set too
// Only the type is passed on, not the variable: with 5 host pins and 2 described, pins 2 to 4
// become kPinAudio with storage of their own.
constexpr int32_t kRepeatLast = 8;            // extra host pins take the last type
constexpr CorvaneWord kStorageAnswer = 0x77;  // kAudioRequestPinStorage's answer

// Only the addresses are compared; a different element per description shows which one a PinState
// came from.
int32_t variables[8];

// Types whose PinState keeps a zero of its own when the module gives no variable.
bool hasZeroStorage(int32_t type) {
    return type == kPinEnumeration || type == kPinByte || type == kPinWord6 || type == kPinWord8;
}

// With a null variable the type decides: kPinAudio points at its own storage holding 0x77,
// kPinByte at its own storage holding 0, and kPinText has a null value.
struct Expected {
    int32_t type;
    void* variable;  // null: the pin's own storage, or none
};

struct BindingCase {
    const char* name;
    std::vector<ProbePin> described;
    CorvaneWord hostPins;
    std::vector<Expected> bound;  // PinStates 0, 1, ... that must be bound
};

class PinBindingTest : public ::testing::TestWithParam<BindingCase> {};

TEST_P(PinBindingTest, BindsTheEligiblePinsInOrder) {
    const BindingCase& c = GetParam();
    FakeAudioHost host;
    host.setAnswer(kAudioRequestPinCount, c.hostPins);
    host.setAnswer(kAudioRequestPinStorage, kStorageAnswer);
    ProbeLog log;
    // Not deleted here: the kAudioClose at the end of the test destroys the object.
    auto* module = new ProbeAudioModule(FakeAudioHost::callback, 0, c.described, log);
    host.attach(module->hostRecord());
    module->dispatch(kAudioOpen, 0, 0, nullptr, 0.0f);

    // A negative answer counts as no pins: -2 gives 0, and the loop below does not run.
    const int32_t count = static_cast<int32_t>(c.hostPins > 0 ? c.hostPins : 0);
    EXPECT_EQ(module->pinCount(), count);
    std::size_t storageRequests = 0;
    for (int32_t j = 0; j < count; ++j) {
        SCOPED_TRACE(j);
        PinState* pin = module->pin(j);
        if (static_cast<std::size_t>(j) >= c.bound.size()) {
            EXPECT_EQ(pin, nullptr);
            continue;
        }
        const Expected& expected = c.bound[static_cast<std::size_t>(j)];
        ASSERT_NE(pin, nullptr);
        // The index is the place among the bound pins, not among the descriptions: when the second
        // of three is skipped, the third gets index 1.
        EXPECT_EQ(pin->index, j);
        EXPECT_EQ(pin->type, expected.type);
        EXPECT_EQ(pin->status, 0);
        EXPECT_EQ(pin->module, module);
        if (expected.variable != nullptr) {
            EXPECT_EQ(pin->value, expected.variable);
            EXPECT_EQ(pin->storage, 0u);
        } else if (expected.type == kPinAudio) {
            EXPECT_EQ(pin->value, &pin->storage);
            EXPECT_EQ(pin->storage, kStorageAnswer);
            // Counted so that the check after the loop proves one storage request for each audio
            // pin without a variable, and none for other pins.
            ++storageRequests;
        } else if (hasZeroStorage(expected.type)) {
            EXPECT_EQ(pin->value, &pin->storage);
            EXPECT_EQ(pin->storage, 0u);
        } else {
            EXPECT_EQ(pin->value, nullptr);
        }
    }
    EXPECT_EQ(host.count(kAudioRequestPinStorage), storageRequests);
    module->dispatch(kAudioClose, 0, 0, nullptr, 0.0f);
}

// Flags combine by OR. In KeepFlagOverridesSkip the extra 0x100 must not matter; in
// Flag8OnASkippedLastPinAddsNothing the skipped pin is not repeated either, so host pins 1 and 2
// stay unbound.
const BindingCase kCases[] = {
    {"AllDescribedPins",
     {{kPinAudio, 0, &variables[0]}, {kPinEnumeration, 0, &variables[1]}},
     2,
     {{kPinAudio, &variables[0]}, {kPinEnumeration, &variables[1]}}},
    {"SkippedPinMovesTheNextDown",
     {{kPinAudio, 0, &variables[0]},
      {kPinWord6, kSkip, &variables[1]},
      {kPinByte, 0, &variables[2]}},
     2,
     {{kPinAudio, &variables[0]}, {kPinByte, &variables[2]}}},
    {"KeepFlagOverridesSkip",
     {{kPinText, kSkip | kKeep | 0x100, &variables[0]}, {kPinAudio, 0, &variables[1]}},
     2,
     {{kPinText, &variables[0]}, {kPinAudio, &variables[1]}}},
    {"FewerHostPinsThanDescribed",
     {{kPinAudio, 0, &variables[0]}, {kPinAudio, 0, &variables[1]}, {kPinAudio, 0, &variables[2]}},
     2,
     {{kPinAudio, &variables[0]}, {kPinAudio, &variables[1]}}},
    {"ExtraHostPinsTakeTheLastTypeWithFlag8",
     {{kPinEnumeration, 0, &variables[0]}, {kPinAudio, kRepeatLast, &variables[1]}},
     5,
     {{kPinEnumeration, &variables[0]},
      {kPinAudio, &variables[1]},
      {kPinAudio, nullptr},
      {kPinAudio, nullptr},
      {kPinAudio, nullptr}}},
    {"ExtraHostPinsOfOtherTypesGetStorage",
     {{kPinWord8, kRepeatLast, nullptr}},
     3,
     {{kPinWord8, nullptr}, {kPinWord8, nullptr}, {kPinWord8, nullptr}}},
    {"ExtraHostPinsStayUnboundWithoutFlag8",
     {{kPinEnumeration, 0, &variables[0]}, {kPinAudio, 0, &variables[1]}},
     4,
     {{kPinEnumeration, &variables[0]}, {kPinAudio, &variables[1]}}},
    {"Flag8OnASkippedLastPinAddsNothing",
     {{kPinAudio, 0, &variables[0]}, {kPinAudio, kSkip | kRepeatLast, &variables[1]}},
     3,
     {{kPinAudio, &variables[0]}}},
    {"NoHostPins", {{kPinAudio, 0, &variables[0]}}, 0, {}},
    {"NegativeHostPins", {{kPinAudio, 0, &variables[0]}}, -2, {}},
    {"TypesWithoutStorage",
     {{kPinText, 0, nullptr}, {2, 0, nullptr}, {kPinEnumeration, 0, nullptr}},
     3,
     {{kPinText, nullptr}, {2, nullptr}, {kPinEnumeration, nullptr}}},
};

// The name becomes part of the test's name, so each must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PinBindingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
