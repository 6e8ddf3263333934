// getModuleProperties: copies constants into the host's record.
#include <corvane/module_properties.h>

#include "exports.h"

namespace corvane {
namespace {

// Fills the caller's record for index 0 with the constants below and gives the same texts to the
// library's own code.
constexpr int32_t kPropertyFlags = 384;
constexpr int32_t kPropertyCode = 2230;

const char kModuleName[] = "QUL Corvane_B";

const char kAboutText[] =
    "QUL Corvane_B v1.1(Model 6)\n"
    "The Corvane project\n"
    "https://corvane.invalid\n"
    "2026\n"
    "\n"
    "Corvane Basic Edition\n"
    "\n"
    "Pitch - 1 Volt Per Octave\n"
    "Sync - Restarts Waveform on VC Rising\n"
    "On/Off - Oscillator On/Off\n"
    "\n"
    "\n"
    "** CAUTION ! HIGH VOLTAGE **\n"
    "NO USER SERVICABLE PARTS INSIDE";

}  // namespace

const char* moduleName() {
    return kModuleName;
}
const char* aboutText() {
    return kAboutText;
}

}  // namespace corvane

extern "C" int32_t getModuleProperties(int32_t index, ModuleProperties* properties) {
    if (properties == nullptr) {
        return 0;
    }
    // Written before the index check: an index other than 0 still receives the code, but returns 0
    // and leaves the other fields as they were.
    properties->propertyCode = corvane::kPropertyCode;
    if (index != 0) {
        return 0;
    }
    // Name and identifier are the same pointer. The texts are static arrays of the library, so the
    // host must not free them or use them after unloading it.
    properties->name = corvane::kModuleName;
    properties->identifier = corvane::kModuleName;
    properties->aboutText = corvane::kAboutText;
    properties->propertyFlags = corvane::kPropertyFlags;
    return 1;
}
