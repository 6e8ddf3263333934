// The product's pin names and the search for them.
#include "core/product_pins.h"

namespace corvane::host {
namespace {

struct NamedPin {
    ProductPin pin;
    const char* name;
    // A pointer to member lets one table serve both find, which writes the index, and the lookups
    // that read it.
    int32_t ProductPins::*index;
};

// In the order a host misses them: what every host drives first.
constexpr NamedPin kNamedPins[] = {
    {kOutputPin, "Output", &ProductPins::output}, {kPitchPin, "Pitch", &ProductPins::pitch},
    {kShapePin, "shape", &ProductPins::shape},    {kMutePin, "Mute", &ProductPins::mute},
    {kSyncPin, "Sync", &ProductPins::sync},
};

}  // namespace

ProductPins ProductPins::find(const std::vector<HostPin>& pins, bool needVariable) {
    ProductPins found;
    for (const HostPin& pin : pins) {
        // Skipping comes before the name match, so a later pin of the same name that has a
        // variable can still be taken.
        if (needVariable && pin.variable == nullptr) {
            continue;
        }
        for (const NamedPin& named : kNamedPins) {
            // The first pin of a name wins: once its index is stored, the value is no longer
            // negative and a duplicate is ignored.
            if (pin.name == named.name && found.*named.index < 0) {
                found.*named.index = pin.index;
            }
        }
    }
    return found;
}

int32_t ProductPins::index(ProductPin pin) const {
    for (const NamedPin& named : kNamedPins) {
        if (named.pin == pin) {
            return this->*named.index;
        }
    }
    // A combination of several bits equals no table entry, so it ends here as well.
    return -1;
}

std::string ProductPins::missing(unsigned wanted) const {
    for (const NamedPin& named : kNamedPins) {
        // The table's order decides which name is reported, not the bit order: with shape and
        // Pitch both missing, the message names Pitch.
        if ((wanted & named.pin) != 0 && this->*named.index < 0) {
            return std::string("the module has no \"") + named.name + "\" pin";
        }
    }
    return std::string();
}

std::string ProductPins::names(unsigned wanted) {
    std::vector<const char*> chosen;
    // In the order the module describes them.
    for (const ProductPin pin : {kShapePin, kPitchPin, kSyncPin, kMutePin, kOutputPin}) {
        if ((wanted & pin) == 0) {
            continue;
        }
        for (const NamedPin& named : kNamedPins) {
            if (named.pin == pin) {
                chosen.push_back(named.name);
            }
        }
    }
    std::string text;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (i > 0) {
            // Only the last name gets " and ": of three names, i = 1 adds ", " and i = 2 adds "
            // and ". With two names, i = 1 is already the last.
            text += i + 1 == chosen.size() ? " and " : ", ";
        }
        text += std::string("\"") + chosen[i] + "\"";
    }
    return text;
}

}  // namespace corvane::host
