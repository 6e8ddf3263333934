// Checks of the wave files in directories where they cannot be written: the
// current directory read-only, deleted, or with the file names taken by
// directories. A menu command's wave must still reach the pin, and the panel
// must keep it rather than fall back to the default sine.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/scratch_directory.h"
#include "validate/check.h"
#include "validate/editor_rig.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace corvane::validate {
namespace {

// Each check repeats rounds: spoil the place where the wave files would go, create a module, give
// it the host's wave, open its panel, work the panel with mouse events and read back the text on
// the pin. The obstacle is in place before the module is made, so the module meets it from the
// start. The three directory checks share runFileCheck and differ in the Trouble they pass, while
// checkHostileEntries has its own loop because it also inspects what it planted. A failure is
// recorded in the CheckContext, whose failed() ends the rounds.
constexpr int32_t kResetAllId = 500;  // sets every level to silence
constexpr int32_t kEditButtonX = 50;  // inside the "Edit" button
constexpr int32_t kMenuRow = 5;
constexpr int32_t kBarRow = 50;
constexpr int32_t kLastBarX = 143;  // bar 30 of a 150-pixel view
constexpr int kPairs = 31;
// A wave whose fundamental is loud and distinct from the default sine's.
constexpr const char* kHostWave =
    "(-4.5,4.0)(-4.2,-3.0)(-3.9,2.0)(-3.6,0.0)(-3.3,0.0)(-3.0,0.0)(-2.7,0.0)(-2.4,0.0)"
    "(-2.1,0.0)(-1.8,0.0)(-1.5,0.0)(-1.2,0.0)(-0.9,0.0)(-0.6,0.0)(-0.3,0.0)(0.0,0.0)"
    "(0.3,0.0)(0.6,0.0)(0.9,0.0)(1.2,0.0)(1.5,0.0)(1.8,0.0)(2.1,0.0)(2.4,0.0)(2.7,0.0)"
    "(3.0,0.0)(3.3,0.0)(3.6,0.0)(3.9,0.0)(4.2,0.0)(4.5,0.0)";

enum class Trouble { readOnly, deleted, namesTaken };

// The y values of a text of 31 pairs, or false.
bool readYs(const std::string& text, double (&ys)[kPairs]) {
    // Scans by punctuation alone. In "(-4.5,4.0)(-4.2,-3.0)" the comma is at 5 and the bracket at
    // 9, so y is "4.0" and the next search starts at 10. Text after the 31st pair is not looked
    // at.
    std::size_t at = 0;
    for (double& y : ys) {
        const std::size_t comma = text.find(',', at);
        const std::size_t close = text.find(')', at);
        // A comma beyond the bracket belongs to a later pair: "(1)(2,3)" has its first bracket at
        // 2 and its first comma at 5. By then ys may be partly filled, so callers test the result
        // before they use it.
        if (comma == std::string::npos || close == std::string::npos || comma > close) {
            return false;
        }
        y = std::strtod(text.substr(comma + 1, close - comma - 1).c_str(), nullptr);
        at = close + 1;
    }
    return true;
}

bool allSilent(const std::string& text, double tolerance) {
    double ys[kPairs];
    if (!readYs(text, ys)) {
        return false;
    }
    for (double y : ys) {
        // Negated so that NaN, which fails both comparisons, counts as not silent.
        if (!(y <= tolerance && y >= -tolerance)) {
            return false;
        }
    }
    return true;
}

bool makeTrouble(CheckContext& context, Trouble trouble, host::ScratchDirectory& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    switch (trouble) {
        case Trouble::readOnly: {
            // The owner keeps read and search rights, so the directory can still be entered and
            // listed, but no name can be created in it.
            fs::permissions(directory.path(), fs::perms::owner_read | fs::perms::owner_exec,
                            fs::perm_options::replace, error);
            // Creating a file is the real test: where permission bits are ignored, as for root,
            // the call above succeeds without effect.
            std::ofstream probe("probe.tmp");
            if (probe) {
                probe.close();
                fs::remove("probe.tmp", error);
                context.note(
                    "the directory stays writable for this user (root, or a file system "
                    "without permissions): only the read-only attempt was made");
            }
            return true;
        }
        case Trouble::deleted:
            // remove, unlike remove_all, deletes only an empty directory, so nothing may be put
            // into it before this. Linux lets the process keep the removed directory as its
            // current one, but no file can be made there.
            fs::remove(directory.path(), error);
            if (error || fs::exists(directory.path())) {
                context.note(
                    "the current directory cannot be deleted on this build; it stays "
                    "in place");
            } else {
                directory.release();
            }
            return true;
        case Trouble::namesTaken:
            fs::create_directory("CorvaneTemp.qul", error);
            fs::create_directory("Corvane.qul", error);
            // The error codes are not consulted, since the second call overwrites the first one's;
            // what counts is that both names are directories now.
            if (!fs::is_directory("CorvaneTemp.qul") || !fs::is_directory("Corvane.qul")) {
                return context.fail(
                    "could not make the directories CorvaneTemp.qul and Corvane.qul");
            }
            return true;
    }
    return true;
}

// Opens a panel the host has already given its wave; false (with the failure
// noted) when the module made no panel.
bool openWithHostWave(CheckContext& context, EditorRig& rig, int64_t round) {
    if (!rig.made()) {
        return context.fail(rig.problem());
    }
    const std::string wave = kHostWave;
    context.step("open", round);
    // The wave goes in before the panel opens, so that the panel starts from it. Its first level,
    // 4.0, later shows whether the command really replaced it.
    rig.hostSetsText(&wave);
    rig.open();
    return true;
}

void runFileCheck(CheckContext& context, Trouble trouble, const char* tried) {
    context.tried(tried);
    Random& random = context.random();
    const int64_t rounds = context.repetitions(30);
    for (int64_t round = 0; round < rounds && !context.failed(); ++round) {
        // A new directory for each round, because the trouble is not undone. Declared before the
        // rig, it is destroyed after it, so the module is gone first.
        host::ScratchDirectory directory("files");
        if (!directory.ready()) {
            context.fail("no temporary directory");
            return;
        }
        context.step("make the directory unusable", round);
        if (!makeTrouble(context, trouble, directory)) {
            return;
        }
        EditorRig rig(context.makeModule(), random);
        if (!openWithHostWave(context, rig, round)) {
            return;
        }
        if (!rig.menusOffered()) {
            // Without menus only the open and a drag can touch the files.
            context.step("drag", round);
            rig.mouse(kEditorMouseDown, kLastBarX, kBarRow, 0);
            rig.mouse(kEditorMouseUp, kLastBarX, kBarRow, 0);
            // Only the arrival of a text is checked: no Reset All was sent here, so silence cannot
            // be expected.
            if (!rig.textFromEditor()) {
                context.fail("a drag on the last bar set no text on the pin");
                return;
            }
            context.count();
            continue;
        }
        context.step("menu command Reset All", round);
        // The answer must be set before the press that brings up the menu, and it goes back to 0
        // so that the drag does not run with the command still forced.
        rig.forcedMenuChoice = kResetAllId;
        rig.mouse(kEditorMouseDown, kEditButtonX, kMenuRow, 0);
        rig.forcedMenuChoice = 0;
        if (!rig.textFromEditor() || !allSilent(rig.pinText(), 0.005)) {
            context.fail("the menu command's wave did not reach the pin: \"" +
                         rig.pinText().substr(0, 80) + "\"");
            return;
        }
        // A drag on the last bar writes the panel's own levels: the
        // fundamental must still be silent, not the default sine's.
        context.step("drag after the command", round);
        rig.mouse(kEditorMouseDown, kLastBarX, kBarRow, 0);
        rig.mouse(kEditorMouseUp, kLastBarX, kBarRow, 0);
        double ys[kPairs];
        // Only the first level is tested, because the drag has just changed the last one. A value
        // near 4.0 would mean that the panel still holds the host's wave. readYs stands before
        // ys[0] in the condition, so an unreadable text never gets its levels read.
        if (!rig.textFromEditor() || !readYs(rig.pinText(), ys) ||
            !(ys[0] <= 0.05 && ys[0] >= -0.05)) {
            context.fail("after the command the panel's levels are not the command's wave: \"" +
                         rig.pinText().substr(0, 80) + "\"");
            return;
        }
        context.count();
    }
    // The rigs of the loop are gone, so one more is made just to ask; the note then appears once
    // and not in each round.
    if (!EditorRig(context.makeModule(), random).menusOffered()) {
        context.note("menu commands not driven on this build: open and drag only");
    }
}

void checkReadOnly(CheckContext& context) {
    runFileCheck(context, Trouble::readOnly,
                 "open, menu command and drag with a read-only current directory");
}

void checkDeleted(CheckContext& context) {
    runFileCheck(context, Trouble::deleted,
                 "open, menu command and drag with the current directory deleted");
}

void checkNamesTaken(CheckContext& context) {
    runFileCheck(context, Trouble::namesTaken,
                 "open, menu command and drag with CorvaneTemp.qul and Corvane.qul directories");
}

// Entries that take a wave file's name, set against the panel.
enum class Entry { linkToFile, danglingLink, fifo, directory };

constexpr const char* kWaveFileNames[] = {"CorvaneTemp.qul", "Corvane.qul"};
// Indexed by the value of Entry, so the order must match. A new kind needs a text here and a
// higher upper bound than 3 in the draw in checkHostileEntries.
constexpr const char* kEntryNames[] = {"a link to another file", "a dangling link", "a FIFO",
                                       "a directory"};
constexpr const char* kOtherFile = "other.txt";
constexpr const char* kOtherContent = "the user's own file\n";
constexpr const char* kMissingFile = "missing.txt";

// A file that cannot be opened reads as empty, so a deleted other.txt also counts as changed.
std::string contentOf(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// False when this platform or user cannot make the entry.
bool makeEntry(Entry entry, const char* name) {
    namespace fs = std::filesystem;
    std::error_code error;
    switch (entry) {
        case Entry::linkToFile:
            fs::create_symlink(kOtherFile, name, error);
            return !error;
        case Entry::danglingLink:
            fs::create_symlink(kMissingFile, name, error);
            return !error;
        case Entry::fifo:
#ifdef _WIN32
            return false;
#else
            // Opening a FIFO normally waits until its other end is opened too, which this check
            // does not do: a module that opens the name without looking at its type would hang.
            return mkfifo(name, 0600) == 0;
#endif
        case Entry::directory:
            return fs::create_directory(name, error);
    }
    return false;
}

// The entry is still what it was made as, and it led nowhere.
bool entryUntouched(Entry entry, const char* name, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code error;
    // symlink_status describes the entry itself. Following the link would make a dangling one look
    // like a missing file.
    const fs::file_status status = fs::symlink_status(name, error);
    if (contentOf(kOtherFile) != kOtherContent) {
        why = "the file behind the link changed";
        return false;
    }
    if (fs::exists(fs::symlink_status(kMissingFile, error))) {
        why = "a file was made where the dangling link points";
        return false;
    }
    switch (entry) {
        case Entry::linkToFile:
        case Entry::danglingLink:
            // Each case sets the reason before its test, so the text means something only when
            // false is returned.
            why = "the link is gone or changed";
            return fs::is_symlink(status);
        case Entry::fifo:
            why = "the FIFO is gone";
            return fs::is_fifo(status);
        case Entry::directory:
            why = "the directory is gone or not empty";
            return fs::is_directory(status) && fs::is_empty(name, error);
    }
    return true;
}

void checkHostileEntries(CheckContext& context) {
    context.tried(
        "open, menu command and drag with a wave file's name taken by a link to another file, a "
        "dangling link, a FIFO or a directory");
    Random& random = context.random();
    const int64_t rounds = context.repetitions(40);
    int64_t unmade = 0;
    for (int64_t round = 0; round < rounds && !context.failed(); ++round) {
        const auto entry = static_cast<Entry>(random.between(0, 3));
        const char* name = kWaveFileNames[random.between(0, 1)];
        host::ScratchDirectory directory("entries");
        if (!directory.ready()) {
            context.fail("no temporary directory");
            return;
        }
        {
            // The block closes and so flushes the file before the module runs. Binary mode keeps
            // the newline a single byte on Windows, as contentOf compares the raw bytes.
            std::ofstream other(kOtherFile, std::ios::binary);
            other << kOtherContent;
        }
        context.step(kEntryNames[static_cast<int>(entry)], round);
        if (!makeEntry(entry, name)) {
            // A round without its entry is neither a failure nor counted; the total goes into the
            // note at the end.
            ++unmade;
            continue;
        }
        EditorRig rig(context.makeModule(), random);
        if (!openWithHostWave(context, rig, round)) {
            return;
        }
        if (rig.menusOffered()) {
            context.step("menu command Reset All", round);
            rig.forcedMenuChoice = kResetAllId;
            rig.mouse(kEditorMouseDown, kEditButtonX, kMenuRow, 0);
            rig.forcedMenuChoice = 0;
            if (!rig.textFromEditor() || !allSilent(rig.pinText(), 0.005)) {
                context.fail(std::string("with ") + name + " taken by " +
                             kEntryNames[static_cast<int>(entry)] +
                             ", the menu command's wave did not reach the pin");
                return;
            }
        }
        context.step("drag", round);
        rig.mouse(kEditorMouseDown, kLastBarX, kBarRow, 0);
        rig.mouse(kEditorMouseUp, kLastBarX, kBarRow, 0);
        std::string why;
        // One look after both the command and the drag, so a change found here may come from
        // either, or from opening the panel.
        if (!entryUntouched(entry, name, why)) {
            context.fail(std::string("with ") + name + " taken by " +
                         kEntryNames[static_cast<int>(entry)] + ": " + why);
            return;
        }
        context.count();
    }
    if (unmade > 0) {
        context.note(std::to_string(unmade) +
                     " entries could not be made on this build (links or FIFOs)");
    }
}

}  // namespace

// The first text is the check's name, which runIsolated prints and on Windows also passes to the
// child as its filter, cut to 63 characters.
void addFileChecks(std::vector<Check>& checks) {
    checks.push_back({"files-read-only", "wave files in a read-only directory", checkReadOnly});
    checks.push_back(
        {"files-deleted-directory", "wave files in a deleted directory", checkDeleted});
    checks.push_back(
        {"files-names-taken", "wave file names taken by directories", checkNamesTaken});
    checks.push_back({"files-hostile-entries",
                      "wave file names taken by links, dangling links, FIFOs and directories",
                      checkHostileEntries});
}

}  // namespace corvane::validate
