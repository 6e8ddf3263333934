// Checks of the wave files in directories where they cannot be written: the
// current directory read-only, deleted, or with the file names taken by
// directories. A menu command's wave must still reach the pin, and the panel
// must keep it rather than fall back to the default sine.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "validate/check.h"
#include "validate/editor_rig.h"
#include "validate/scratch_directory.h"

namespace corvane::validate {
namespace {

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
    std::size_t at = 0;
    for (double& y : ys) {
        const std::size_t comma = text.find(',', at);
        const std::size_t close = text.find(')', at);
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
        if (!(y <= tolerance && y >= -tolerance)) {
            return false;
        }
    }
    return true;
}

bool makeTrouble(CheckContext& context, Trouble trouble, ScratchDirectory& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    switch (trouble) {
        case Trouble::readOnly: {
            fs::permissions(directory.path(), fs::perms::owner_read | fs::perms::owner_exec,
                            fs::perm_options::replace, error);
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
            if (!fs::is_directory("CorvaneTemp.qul") || !fs::is_directory("Corvane.qul")) {
                return context.fail(
                    "could not make the directories CorvaneTemp.qul and Corvane.qul");
            }
            return true;
    }
    return true;
}

void runFileCheck(CheckContext& context, Trouble trouble, const char* tried) {
    context.tried(tried);
    Random& random = context.random();
    const int64_t rounds = context.repetitions(30);
    for (int64_t round = 0; round < rounds && !context.failed(); ++round) {
        ScratchDirectory directory("files");
        if (!directory.ready()) {
            context.fail("no temporary directory");
            return;
        }
        context.step("make the directory unusable", round);
        if (!makeTrouble(context, trouble, directory)) {
            return;
        }
        EditorRig rig(context.makeModule(), random);
        if (!rig.made()) {
            context.fail(rig.problem());
            return;
        }
        const std::string wave = kHostWave;
        context.step("open", round);
        rig.hostSetsText(&wave);
        rig.open();
        if (!rig.menusOffered()) {
            // Without menus only the open and a drag can touch the files.
            context.step("drag", round);
            rig.mouse(kEditorMouseDown, kLastBarX, kBarRow, 0);
            rig.mouse(kEditorMouseUp, kLastBarX, kBarRow, 0);
            if (!rig.textFromEditor()) {
                context.fail("a drag on the last bar set no text on the pin");
                return;
            }
            context.count();
            continue;
        }
        context.step("menu command Reset All", round);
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
        if (!rig.textFromEditor() || !readYs(rig.pinText(), ys) ||
            !(ys[0] <= 0.05 && ys[0] >= -0.05)) {
            context.fail("after the command the panel's levels are not the command's wave: \"" +
                         rig.pinText().substr(0, 80) + "\"");
            return;
        }
        context.count();
    }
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

}  // namespace

void addFileChecks(std::vector<Check>& checks) {
    checks.push_back({"files-read-only", "wave files in a read-only directory", checkReadOnly});
    checks.push_back(
        {"files-deleted-directory", "wave files in a deleted directory", checkDeleted});
    checks.push_back(
        {"files-names-taken", "wave file names taken by directories", checkNamesTaken});
}

}  // namespace corvane::validate
