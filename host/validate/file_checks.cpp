// Checks of the wave files in awkward directories.
#include "validate/check.h"

namespace corvane::validate {

void addFileChecks(std::vector<Check>&) {}

}  // namespace corvane::validate
