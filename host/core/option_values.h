// Reading and range-checking option values, with messages that name the
// option and the value: the readers every program of ours shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/command_line.h"

namespace corvane::host {

// Each leaves the target as it is when the option is absent.
bool readDecimalOption(const ParsedArguments& arguments, std::string_view name, double low,
                       bool lowIncluded, double high, double& target, std::string& error);
bool readWholeOption(const ParsedArguments& arguments, std::string_view name, int64_t low,
                     int64_t high, int32_t& target, std::string& error);

// A value as messages show it: '1e-400'.
std::string quoted(const std::string& value);

}  // namespace corvane::host
