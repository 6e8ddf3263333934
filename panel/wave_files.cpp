/*
 * Keeps waves as text in two files and publishes the edited wave by way of one of them. Publishing
 * turns the levels into text, writes the scratch file, reads its first line back, then sets the
 * pin and levels from the text still in memory. A file failure therefore shows only in the
 * returned bool. The saved-wave file is merely given its default lines here.
 */
#include "wave_files.h"

#include <cstdio>
#include <locale>
#include <sstream>

#include "regular_file.h"
#include "wave_editor_panel.h"

namespace corvane {

const char* const savedWaveDefaultLine =
    "(-4.5,3.99)(-4.2,0.0)(-3.9,0.0)(-3.6,0.0)(-3.3,0.0)(-3.0,0.0)(-2.7,0.0)(-2.4,0.0)"
    "(-2.1,0.0)(-1.8,0.0)(-1.5,0.0)(-1.2,0.0)(-0.9,0.0)(-0.6,0.0)(-0.3,0.0)(0.0,0.0)"
    "(0.3,0.0)(0.6,0.0)(0.9,0.0)(1.2,0.0)(1.5,0.0)(1.8,0.0)(2.1,0.0)(2.4,0.0)(2.7,0.0)"
    "(3.0,0.0)(3.3,0.0)(3.6,0.0)(3.9,0.0)(4.2,0.0)(4.5,0.0)";

bool writeTextFile(const char* name, std::string_view text) {
    std::FILE* file = openRegularFileForWriting(name);
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closed even after a short write, and its result counts because buffered bytes may reach the
    // file only now.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool readFirstLine(const char* name, std::string& line) {
    line.clear();
    std::FILE* file = openRegularFileForReading(name);
    if (file == nullptr) {
        return false;
    }
    // c stays an int so that a byte of 0xFF is not mistaken for EOF.
    for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) {
        line.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return true;
}

void createSavedWaveFileIfMissing() {
    if (std::FILE* existing = openRegularFileForReading(kSavedWaveFileName)) {
        std::fclose(existing);
        return;
    }
    std::FILE* file = openRegularFileForWriting(kSavedWaveFileName);
    if (file == nullptr) {
        return;
    }
    for (int line = 0; line < kSavedWaveLineCount; ++line) {
        std::fputs(savedWaveDefaultLine, file);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

void WaveEditorPanel::ensureSavedWaveFile() {
    createSavedWaveFileIfMissing();
}

WaveText WaveEditorPanel::writeScratchWave() {
    std::ostringstream stream;
    // The classic locale keeps the decimal point a '.'; a comma there would clash with the one
    // between position and level.
    stream.imbue(std::locale::classic());
    streamWaveText(stream, state_.levels);
    WaveText text = stream.str();
    // The result is dropped because the comparison in reloadScratchWave reports a failed write.
    writeTextFile(kScratchWaveFileName, text);
    return text;
}

bool WaveEditorPanel::reloadScratchWave(const WaveText& ownText) {
    WaveText readBack;
    const bool opened = readFirstLine(kScratchWaveFileName, readBack);
    // Not guarded by publishing: the host's echo parses the same text again.
    writeShapeText(ownText);
    parseWaveText(state_.levels, ownText);
    return opened && readBack == ownText;
}

bool WaveEditorPanel::publishWave() {
    return reloadScratchWave(writeScratchWave());
}

}  // namespace corvane
