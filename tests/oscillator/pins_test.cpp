// The oscillator's five pin descriptors: what is written and what is left.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/oscillator_rig.h"

namespace {

using corvane::OscillatorModule;
using corvane::testing::OscillatorRig;

// Neither zero nor null, so a field the module clears can be told from one it leaves alone.
constexpr unsigned char kFill = 0xC3;

// A descriptor whose every byte the host set to the fill pattern.
PinDescriptor patterned() {
    PinDescriptor descriptor;
    // The pointer fields now hold pattern bytes too: they may be compared as addresses but not
    // read as text.
    std::memset(&descriptor, kFill, sizeof descriptor);
    return descriptor;
}

// What one pin's descriptor must contain. A null text or a false writesFlags means the field has
// to keep the fill pattern; flags is then ignored.
struct PinRow {
    int32_t index;
    const char* name;
    int32_t direction;
    int32_t type;
    const char* defaultText;  // null: left as the host set it
    const char* choices;      // null: left
    bool writesFlags;
    int32_t flags;
};

const PinRow kPins[] = {
    {0, "shape", kPinInput, kPinText, "", nullptr, true, 0x8500},
    {1, "Pitch", kPinInput, kPinAudio, "5", nullptr, false, 0},
    {2, "Sync", kPinInput, kPinAudio, nullptr, nullptr, false, 0},
    {3, "Mute", kPinInput, kPinEnumeration, "1", "Off=1,On=0", false, 0},
    {4, "Output", kPinOutput, kPinAudio, nullptr, nullptr, false, 0},
};

TEST(OscillatorPins, DescriptorsWriteOnlyTheirFields) {
    // The rig is not opened here, so the descriptors have to be available before open.
    OscillatorRig rig;
    const PinDescriptor untouched = patterned();
    const auto* object = static_cast<const char*>(rig.record->object);
    for (const PinRow& row : kPins) {
        SCOPED_TRACE(row.name);
        PinDescriptor descriptor = patterned();
        // Stops on failure, because the name would still be a pattern pointer and comparing it as
        // text would read a bad address.
        ASSERT_EQ(rig.dispatch(kAudioGetPinProperties, row.index, 0, &descriptor), 1);
        EXPECT_STREQ(descriptor.name, row.name);
        EXPECT_EQ(descriptor.direction, row.direction);
        EXPECT_EQ(descriptor.type, row.type);
        // The variable is a member of the object.
        const auto* variable = static_cast<const char*>(descriptor.variable);
        EXPECT_GE(variable, object);
        EXPECT_LT(variable, object + sizeof(OscillatorModule));
        if (row.defaultText != nullptr) {
            EXPECT_STREQ(descriptor.defaultText, row.defaultText);
        } else {
            EXPECT_EQ(descriptor.defaultText, untouched.defaultText);
        }
        if (row.choices != nullptr) {
            EXPECT_STREQ(descriptor.choices, row.choices);
        } else {
            EXPECT_EQ(descriptor.choices, untouched.choices);
        }
        // Only the shape pin writes flags; the other four must leave the pattern in place.
        EXPECT_EQ(descriptor.flags, row.writesFlags ? row.flags : untouched.flags);
        EXPECT_EQ(descriptor.reserved, untouched.reserved);
    }
}

TEST(OscillatorPins, IndicesOutsideTheFiveAreNoPins) {
    OscillatorRig rig;
    // 5 is the first index past the output pin, and -1 checks the lower bound. Both must return 0
    // and leave the descriptor as it was.
    for (CorvaneWord index : {CorvaneWord{5}, CorvaneWord{6}, CorvaneWord{-1}}) {
        PinDescriptor descriptor = patterned();
        const PinDescriptor before = descriptor;
        EXPECT_EQ(rig.dispatch(kAudioGetPinProperties, index, 0, &descriptor), 0);
        EXPECT_EQ(std::memcmp(&descriptor, &before, sizeof descriptor), 0);
    }
}

TEST(OscillatorPins, AllFivePinsAreBoundToTheirVariablesAtOpen) {
    OscillatorRig rig;
    rig.open();
    OscillatorModule& module = rig.module();
    EXPECT_EQ(module.pinCount(), 5);
    for (const PinRow& row : kPins) {
        SCOPED_TRACE(row.name);
        const corvane::PinState* pin = module.pin(row.index);
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->index, row.index);
        EXPECT_EQ(pin->type, row.type);
        // The pin has to point at the very variable the rig holds for that index, since the tests
        // change values such as mute by writing through that pointer.
        EXPECT_EQ(pin->value, rig.variables[row.index]);
    }
    // Distinct variables, one per pin.
    for (int i = 0; i < 5; ++i) {
        // Starting at i + 1 compares each of the ten pairs once and no pin with itself.
        for (int j = i + 1; j < 5; ++j) {
            EXPECT_NE(rig.variables[i], rig.variables[j]);
        }
    }
    // Opening must bind all five pins without asking the host for pin storage.
    EXPECT_EQ(rig.host.count(kAudioRequestPinStorage), 0u);
}

}  // namespace
