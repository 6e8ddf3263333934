/*
 * A build check: its one test passes once module/exports.h compiles.
 */
#include <gtest/gtest.h>

#include "module/exports.h"

TEST(ModuleProperties, PlaceholderBuilds) { SUCCEED(); }
