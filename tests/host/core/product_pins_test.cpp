// The product's pins found by name among what an object describes, in any
// order, and the one line that names the first one a host misses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/product_pins.h"

namespace corvane::host {
namespace {

int variable = 0;  // an address for the pins that have a variable

// Pins by name at the indices they are listed at; a name ending in '-' has
// no variable.
std::vector<HostPin> described(const std::vector<std::string>& names) {
    std::vector<HostPin> pins;
    for (const std::string& name : names) {
        HostPin pin;
        pin.index = static_cast<int32_t>(pins.size());
        const bool bare = !name.empty() && name.back() == '-';
        pin.name = bare ? name.substr(0, name.size() - 1) : name;
        pin.variable = bare ? nullptr : &variable;
        pins.push_back(pin);
    }
    return pins;
}

struct MissingCase {
    const char* what;
    std::vector<std::string> names;
    unsigned wanted;
    bool needVariable;
    std::string line;
};

TEST(ProductPins, TheFirstMissingPinOfTheWantedOnesIsNamedInOneLine) {
    const MissingCase cases[] = {
        {"all five", {"shape", "Pitch", "Sync", "Mute", "Output"}, kAllProductPins, false, ""},
        {"another order", {"Output", "Mute", "Sync", "Pitch", "shape"}, kAllProductPins, false, ""},
        {"the output before the pitch",
         {"shape", "Sync", "Mute"},
         kAllProductPins,
         false,
         "the module has no \"Output\" pin"},
        {"names match by case",
         {"Shape", "Pitch", "Output"},
         kShapePin | kPitchPin,
         false,
         "the module has no \"shape\" pin"},
        {"an unwanted pin may be missing", {"Pitch", "Output"}, kPitchPin | kOutputPin, false, ""},
        {"no sync when it is wanted",
         {"shape", "Pitch", "Output"},
         kSyncPin,
         false,
         "the module has no \"Sync\" pin"},
        {"a pin without a variable counts", {"Pitch-", "Output"}, kPitchPin, false, ""},
        {"unless a variable is needed",
         {"Pitch-", "Output"},
         kPitchPin,
         true,
         "the module has no \"Pitch\" pin"},
        {"nothing described", {}, kMutePin, false, "the module has no \"Mute\" pin"},
    };
    for (const MissingCase& row : cases) {
        EXPECT_EQ(ProductPins::find(described(row.names), row.needVariable).missing(row.wanted),
                  row.line)
            << row.what;
    }
}

TEST(ProductPins, IndicesAreWhereTheObjectDescribesThePins) {
    const ProductPins pins =
        ProductPins::find(described({"Output", "extra", "Mute", "Sync", "Pitch", "shape"}));
    EXPECT_EQ(pins.output, 0);
    EXPECT_EQ(pins.mute, 2);
    EXPECT_EQ(pins.sync, 3);
    EXPECT_EQ(pins.pitch, 4);
    EXPECT_EQ(pins.shape, 5);
    EXPECT_EQ(pins.index(kSyncPin), 3);
    EXPECT_EQ(ProductPins::names(kAllProductPins),
              "\"shape\", \"Pitch\", \"Sync\", \"Mute\" and \"Output\"");
    EXPECT_EQ(ProductPins::names(kOutputPin), "\"Output\"");
}

}  // namespace
}  // namespace corvane::host
