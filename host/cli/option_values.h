// Reading and range-checking option values, with messages that name the
// option and the value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "core/editor_directory.h"

namespace corvane::host {

// Each leaves the target as it is when the option is absent.
bool readDecimalOption(const ParsedArguments& arguments, std::string_view name, double low,
                       bool lowIncluded, double high, double& target, std::string& error);
bool readWholeOption(const ParsedArguments& arguments, std::string_view name, int64_t low,
                     int64_t high, int32_t& target, std::string& error);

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

// --editor-dir DIR, the option of every command that makes the editor.
OptionInfo editorDirectoryOption();
// Opens the directory it names, or the default one.
bool readEditorDirectory(const ParsedArguments& arguments, EditorDirectory& directory,
                         std::string& error);

std::string quoted(const std::string& value);

}  // namespace corvane::host
