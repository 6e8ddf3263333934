// The scratch and saved-wave files: relative names in the current directory,
// text mode, opened and closed within one call, every failure silent.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

inline constexpr char kScratchWaveFileName[] = "CorvaneTemp.qul";
inline constexpr char kSavedWaveFileName[] = "Corvane.qul";
inline constexpr int kSavedWaveLineCount = 32;

// Each line of a newly made saved-wave file: the default wave with a louder
// fundamental.
extern const char* const savedWaveDefaultLine;

// Creates or empties the file and writes the text; true when all of it
// reached the file and the file closed cleanly.
bool writeTextFile(const char* name, std::string_view text);

// The characters before the first line feed (or all of them); false with an
// empty line when the file cannot be opened.
bool readFirstLine(const char* name, std::string& line);

// Writes the saved-wave file's default lines when it cannot be opened for
// reading; an existing file is never read or changed.
void createSavedWaveFileIfMissing();

}  // namespace corvane
