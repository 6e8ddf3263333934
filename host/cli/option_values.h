// corvane-host's option values: the module, wave texts, presets, sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "core/option_values.h"

namespace corvane::host {

// --wave TEXT or --wave-file FILE (its first line), not both.
bool readWaveOption(const ParsedArguments& arguments, bool& hasWave, std::string& text,
                    std::string& error);

// "WxH" with both sides in 1..maxSide.
bool readSizeOption(const ParsedArguments& arguments, std::string_view name, int32_t maxSide,
                    int32_t& width, int32_t& height, std::string& error);

// The optional MODULE in front of `after` further positionals (play's
// SCRIPT); the default module when it is absent. Fails when it did not come
// first, before every option.
bool readModulePath(const ParsedArguments& arguments, std::size_t after,
                    const ProgramContext& context, std::string& path, std::string& error);

// --preset NAME: not empty, and not with --wave or --wave-file.
bool readPresetOption(const ParsedArguments& arguments, std::string& preset, std::string& error);

}  // namespace corvane::host
