// corvane-host as a user runs it: one-line errors with a non-zero exit, and
// output files that appear only when complete.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "support/host_program.h"
#include "wave/wave_text.h"

namespace corvane::host {
namespace {

namespace fs = std::filesystem;
using testing::HostProgram;
using testing::ProgramRun;
using testing::readFile;

// One refused input and the text its error message has to contain. HostProgramRefuses uses
// arguments as a command line, HostPlayRefuses as a line of a play script.
struct BadCall {
    const char* arguments;
    const char* named;  // what the message must name
};

// Makes GoogleTest show the refused words themselves when a case fails.
void PrintTo(const BadCall& call, std::ostream* out) {
    *out << call.arguments;
}

class HostProgramRefuses : public HostProgram, public ::testing::WithParamInterface<BadCall> {};

// The single newline in standard error proves a one-line message, and the empty work directory
// proves that neither the output nor a partial file was left behind.
TEST_P(HostProgramRefuses, WithOneLineNamingTheFaultAndWritesNothing) {
    const ProgramRun result = run(GetParam().arguments);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(GetParam().named), std::string::npos) << result.err;
    EXPECT_EQ(filesInWork(), 0u);
}

// The cases cover values out of range, values that do not parse, unknown words, missing files and
// missing parts. Where something is missing, the message names the missing part: --pitch-from
// without its partner must name --pitch-to, and render without an output must name -o. A size is
// WIDTHxHEIGHT, so 0x100 is a width of zero.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, HostProgramRefuses,
    ::testing::Values(BadCall{"render --rate 0 -o out.wav", "--rate"},
                      BadCall{"render --rate 48k -o out.wav", "48k"},
                      BadCall{"render --seconds -1 -o out.wav", "--seconds"},
                      BadCall{"render --block 0 -o out.wav", "--block"},
                      BadCall{"render --mute 2 -o out.wav", "--mute"},
                      BadCall{"render --pitch high -o out.wav", "high"},
                      BadCall{"render --sync-hz 0 -o out.wav", "--sync-hz"},
                      BadCall{"render --volume 3 -o out.wav", "--volume"},
                      BadCall{"render --pitch-from 0 -o out.wav", "--pitch-to"},
                      BadCall{"render -o out.wav --rate", "--rate"}, BadCall{"render", "-o"},
                      BadCall{"render missing.so -o out.wav", "missing.so"},
                      BadCall{"render --wave-file absent.txt -o out.wav", "absent.txt"},
                      BadCall{"render -o no/such/place/out.wav", "no/such/place/out.wav"},
                      BadCall{"info missing.so", "missing.so"}, BadCall{"frobnicate", "frobnicate"},
                      BadCall{"panel", "-o"}, BadCall{"panel --scale 0 -o face.png", "--scale"},
                      BadCall{"panel --size 150 -o face.png", "--size"},
                      BadCall{"panel --size 0x100 -o face.png", "0x100"}, BadCall{"play", "SCRIPT"},
                      BadCall{"play absent.txt", "absent.txt"}));

TEST_F(HostProgram, RendersACompleteFloatWaveFileAndNothingElse) {
    constexpr std::uint32_t kSamples = 2400;  // 0.05 s at 48000 Hz
    const ProgramRun result = run("render --seconds 0.05 --pitch-from 0 --pitch-to 0.9 -o out.wav");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // Even a successful render writes one line to standard error; standard output stays empty.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(filesInWork(), 1u);

    const std::string wav = readFile(work / "out.wav");
    ASSERT_GE(wav.size(), 12u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    // Walk the chunks: format 3 is IEEE float; the data holds every sample.
    const auto word = [&](std::size_t at, std::size_t bytes) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // Builds a little-endian number, lowest byte first: 80 25 00 00 in hex gives 0x2580,
            // which is 9600. The cast to unsigned char keeps bytes from 0x80 up from being
            // sign-extended into the higher bits.
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + i])) << (8 * i);
        }
        return value;
    };
    std::uint32_t formatTag = 0;
    std::uint32_t dataBytes = 0;
    // The first chunk starts at 12, after RIFF, the size and WAVE. A step is the 8-byte chunk
    // header plus the data size rounded up to even, because RIFF pads odd chunks: a size of 5
    // advances by 8 + 6, a size of 6 by 8 + 6 as well.
    for (std::size_t at = 12; at + 8 <= wav.size(); at += 8 + ((word(at + 4, 4) + 1) & ~1u)) {
        if (wav.compare(at, 4, "fmt ") == 0) {
            formatTag = word(at + 8, 2);
        } else if (wav.compare(at, 4, "data") == 0) {
            dataBytes = word(at + 4, 4);
        }
    }
    EXPECT_EQ(formatTag, 3u);
    // One channel of 4-byte floats: 2400 samples make 9600 bytes.
    EXPECT_EQ(dataBytes, kSamples * 4);
}

TEST_F(HostProgram, LeavesNoFileWhenTheTargetCannotBeReplaced) {
    // A directory in the output's place cannot be replaced by a file, so the command fails at its
    // target. The directory itself is the one entry that filesInWork counts below; a leftover
    // temporary file would make it two.
    fs::create_directory(work / "taken.wav");
    const ProgramRun result = run("render --seconds 0.05 -o taken.wav");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("taken.wav"), std::string::npos) << result.err;
    EXPECT_EQ(filesInWork(), 1u);
    EXPECT_TRUE(fs::is_directory(work / "taken.wav"));
}

TEST_F(HostProgram, InfoListsPropertiesAndPins) {
    const ProgramRun result = run("info");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The check is for presence alone; the order and layout of the listing are free to change.
    for (const char* shown : {"\"QUL Corvane_B\"", "384", "2230", "shape", "Pitch", "Sync",
                              "\"Off=1,On=0\"", "Output"}) {
        EXPECT_NE(result.out.find(shown), std::string::npos) << shown;
    }
}

// Width and height from a PNG file's header chunk.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& png) {
    // PNG stores its numbers highest byte first, the reverse of the WAV reader above: 00 00 01 40
    // in hex gives 320.
    const auto big = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<unsigned char>(png[at + i]);
        }
        return value;
    };
    // 24 bytes are the 8-byte signature, the chunk's length and type, and the width and height at
    // 16 and 20. Testing the size first keeps the reads below inside the string.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        png.compare(12, 4, "IHDR") != 0) {
        // No real image has this size, so a damaged or missing file fails the caller's comparison.
        return {0, 0};
    }
    return {big(16), big(20)};
}

TEST_F(HostProgram, PanelWritesThePaintedFaceEnlarged) {
    const ProgramRun result = run("panel --scale 2 --size 160x120 -o face.png");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The scale multiplies both sides: 160 x 120 at 2 gives 320 x 240.
    EXPECT_EQ(pngSize(readFile(work / "face.png")), std::make_pair(320u, 240u));
}

TEST_F(HostProgram, PlayReplaysADragAndWritesWhatTheScriptAsks) {
    writeWorkFile("edit.txt",
                  "# raise the second harmonic\n"
                  "\n"
                  "drag 13 50 13 20\n"
                  "text\n"
                  "paint edited.png\n"
                  "render --seconds 0.05 edited.wav\n");
    const ProgramRun result = run("play edit.txt");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The expected text is the default wave with the second harmonic, index 1, at level 20, the
    // row where the drag ends.
    HarmonicLevels levels{};
    parseWaveText(levels, defaultWaveText);
    levels[1].level = 20.0f;
    // Compares just the first line of standard output, which the script's text command printed.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), formatWaveText(levels));
    EXPECT_EQ(pngSize(readFile(work / "edited.png")), std::make_pair(600u, 400u));
    EXPECT_EQ(readFile(work / "edited.wav").substr(0, 4), "RIFF");
}

TEST_F(HostProgram, PlayReadsTheScriptFromStandardInput) {
    writeWorkFile("piped.txt", "wave (-4.5,1.0)\ntext\n");
    // The dash stands for standard input, and the redirection is left to the shell that runs the
    // command line.
    const ProgramRun result = run("play - <piped.txt");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The wave comes back as the single pair that was set, not filled up with pairs for the other
    // harmonics.
    EXPECT_EQ(result.out, "(-4.5,1.0)\n");
}

class HostPlayRefuses : public HostProgram, public ::testing::WithParamInterface<BadCall> {};

// The bad line is line 2; nothing after it runs.
TEST_P(HostPlayRefuses, ALineWithItsNumberAndStops) {
    writeWorkFile("bad.txt", std::string("# first\n") + GetParam().arguments + "\ntext\n");
    const ProgramRun result = run("play bad.txt");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("bad.txt line 2: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(GetParam().named), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

// Commands with wrong arguments must be answered with their usage words, such as press X Y. Menu
// errors name the level where the path broke off, and an unknown item also lists the captions
// found there. Grayed items exist but are refused with a reason of their own. The render options
// are checked as on the command line: a rate of 7999 is too low.
INSTANTIATE_TEST_SUITE_P(
    BadLines, HostPlayRefuses,
    ::testing::Values(BadCall{"jump 1 2", "'jump'"}, BadCall{"press 10", "press X Y"},
                      BadCall{"move 10 ten", "'ten'"}, BadCall{"release now", "no arguments"},
                      BadCall{"drag 1 2 3 4 0", "STEPS"}, BadCall{"wave", "wave TEXT"},
                      BadCall{"paint", "paint FILE.png"}, BadCall{"render", "FILE.wav"},
                      BadCall{"render --rate 7999 out.wav", "--rate"},
                      BadCall{"render --seconds 0 out.wav", "--seconds"},
                      BadCall{"paint no/such/dir/face.png", "no/such/dir/face.png"},
                      BadCall{"menu Tools/Reset", "no menu button 'Tools'"},
                      BadCall{"menu Wave", "name an item below 'Wave'"},
                      BadCall{"menu Wave/Saw 9", "no item 'Saw 9' in Wave (Digital, Sine"},
                      BadCall{"menu Edit/Harmonics/Reset None", "in Edit/Harmonics"},
                      BadCall{"menu Edit/Undo", "'Undo' in Edit is grayed"},
                      BadCall{"menu Mode/Save wave", "grayed"}));

TEST_F(HostProgram, PlayChoosesMenuItemsByTheirCaptions) {
    // The caption Lines/Nodes contains a slash itself, so a menu path cannot simply be cut at each
    // slash; the captions present in the menu decide where a name ends.
    writeWorkFile("menus.txt",
                  "menu Wave/-\n"
                  "menu Edit/Harmonics/Reset All\n"
                  "menu Mode/Display/Lines/Nodes\n"
                  "text\n"
                  "menu Wave/Digital/Digital 3\n"
                  "menu Edit/Undo\n"
                  "text\n");
    const ProgramRun result = run("play menus.txt");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Splits the output into the lines of the two text commands. The second must equal the first,
    // newline included: after Digital 3 and Undo the wave reads as it did after the reset.
    const std::size_t end = result.out.find('\n');
    ASSERT_NE(end, std::string::npos);
    HarmonicLevels reset{};
    parseWaveText(reset, result.out.substr(0, end));
    for (const LevelPair& pair : reset) {
        EXPECT_EQ(pair.level, kSilentLevel);
    }
    // Undo takes back the reset, not the preset that followed it.
    EXPECT_EQ(result.out.substr(end + 1), result.out.substr(0, end + 1));
}

TEST_F(HostProgram, MenusPrintsTheTreesWithTheirMarks) {
    const ProgramRun result = run("menus");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Submenus indent by two spaces per level, and items carry their id and marks in parentheses.
    // The newlines around the fragments pin the indentation and prove that nothing follows the
    // closing parenthesis.
    for (const char* line :
         {"Wave\n  Digital\n    Digital 1  (50)\n", "\n  ----\n", "\n  _none_  (100, grayed)\n",
          "\n  Undo  (499, grayed)\n", "\n    Invert All  (510)\n    Invert Odd  (505)\n",
          "\n    Gradient  (700, checked)\n", "\n    Lines/Nodes  (704)\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line;
    }
    const ProgramRun names = run("menus --presets");
    ASSERT_EQ(names.exitCode, 0) << names.err;
    EXPECT_EQ(std::count(names.out.begin(), names.out.end(), '\n'), 19);
    // Searching backwards from position 0 can match at the start alone, so this tests that the
    // list begins with these three names in this order.
    EXPECT_EQ(names.out.rfind("Sine\nSaw 1\nSaw 2\n", 0), 0u) << names.out;
}

TEST_F(HostProgram, PresetsLoadThroughTheWaveMenu) {
    EXPECT_EQ(run("render --preset Square --seconds 0.05 -o square.wav").exitCode, 0);
    EXPECT_EQ(readFile(work / "square.wav").substr(0, 4), "RIFF");
    // The quotes keep the space in the preset's name, so that the shell passes it as one argument.
    EXPECT_EQ(run("panel --preset 'Digital 10' --style 3 -o d10.png").exitCode, 0);
    EXPECT_EQ(pngSize(readFile(work / "d10.png")), std::make_pair(600u, 400u));

    const ProgramRun unknown = run("render --preset Triangle -o triangle.wav");
    // An unknown preset ends with 1, whereas the malformed options tested further down end with 2.
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("no preset 'Triangle'"), std::string::npos) << unknown.err;
    EXPECT_FALSE(fs::exists(work / "triangle.wav"));
}

TEST_F(HostProgram, SheetPutsEveryPresetInAGrid) {
    // The 19 presets in 4 columns need five rows, the last with three panels. The width is 4 * 150
    // + 5 * 4 = 620 and the height 5 * 100 + 6 * 4 = 524.
    const ProgramRun result = run("sheet --columns 4 --scale 1 -o sheet.png");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Five rows of four 150 x 100 panels, 4 pixels apart and around.
    EXPECT_EQ(pngSize(readFile(work / "sheet.png")), std::make_pair(620u, 524u));
}

// live and validate are programs of their own, which corvane-host starts
// with the words after the command as they came.
TEST_F(HostProgram, HandsLiveAndValidateTheirWords) {
    struct Case {
        const char* arguments;
        int exitCode;
        const char* shown;  // in standard output, or in the one error line
    } cases[] = {
        {"help validate", 0, "--only-failed"}, {"validate --help", 0, "--only-failed"},
        {"help live", 0, "--buffer"},          {"live --help", 0, "--editor-dir"},
        {"validate --list", 0, "audio-lifecycle"},
        {"validate --seed", 2, "--seed"},      {"validate a.so b.so", 2, "b.so"},
        {"live --buffer 3", 2, "--buffer"},
    };
    for (const Case& call : cases) {
        const ProgramRun result = run(call.arguments);
        EXPECT_EQ(result.exitCode, call.exitCode) << call.arguments << ": " << result.err;
        // Success must show the text in standard output. A failure must show it in standard error,
        // in a single line, so the started program's message may not be joined by a second one
        // from corvane-host.
        if (call.exitCode == 0) {
            EXPECT_NE(result.out.find(call.shown), std::string::npos) << call.arguments;
        } else {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_NE(result.err.find(call.shown), std::string::npos) << result.err;
        }
    }
}

// The editor keeps its wave files in the current directory; every command
// that makes one runs it elsewhere, and still writes its outputs where the
// user asked.
struct EditorCommand {
    const char* arguments;
    const char* script;      // written as edit.txt first, or null
    const char* editorFile;  // what the editor leaves in its directory
    const char* output;      // what the command leaves in the work directory
};

// Names the failing command in GoogleTest's messages.
void PrintTo(const EditorCommand& command, std::ostream* out) {
    *out << command.arguments;
}

// Runs a command twice, once with the default editor directory and once with --editor-dir, and
// looks at where the .qul files end up.
class HostEditorDirectory : public HostProgram,
                            public ::testing::WithParamInterface<EditorCommand> {
  protected:
    std::size_t waveFilesIn(const fs::path& directory) const {
        // Counts entries directly in the directory, without descending into subdirectories; the
        // default-constructed iterator marks the end.
        return static_cast<std::size_t>(
            std::count_if(fs::directory_iterator(directory), fs::directory_iterator(),
                          [](const fs::directory_entry& entry) {
                              return entry.path().extension() == ".qul";
                          }));
    }
};

TEST_P(HostEditorDirectory, KeepsTheWaveFilesOutOfTheWorkingDirectory) {
    const EditorCommand& command = GetParam();
    if (command.script != nullptr) {
        writeWorkFile("edit.txt", command.script);
    }
    const fs::path state = base / "state" / "corvane";
    const ProgramRun byDefault = run(command.arguments);
    ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
    EXPECT_EQ(waveFilesIn(work), 0u);
    EXPECT_TRUE(fs::exists(work / command.output));
    EXPECT_TRUE(fs::exists(state / command.editorFile));
    // The mask drops the file type bits and leaves the permissions: 0700 lets the owner alone list
    // or enter the directory that the command made.
    struct stat status;
    ASSERT_EQ(stat(state.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Clearing the first run's traces makes the second run's checks mean something: the output
    // must be written anew, and the default directory must not reappear. The chosen directory is
    // created beforehand because a missing one is refused.
    fs::remove_all(state);
    fs::remove(work / command.output);
    fs::create_directory(base / "chosen");
    // Appending the option also works for the case that ends in a redirection, since the shell
    // takes the redirection out wherever it stands. The path is relative to the work directory,
    // next to which chosen lies.
    const ProgramRun chosen = run(std::string(command.arguments) + " --editor-dir ../chosen");
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_EQ(waveFilesIn(work), 0u);
    EXPECT_TRUE(fs::exists(work / command.output));
    EXPECT_TRUE(fs::exists(base / "chosen" / command.editorFile));
    EXPECT_FALSE(fs::exists(state));
}

// The play case alone needs a script. The menus case makes no output file by itself; the shell
// creates names.txt, yet the editor it starts still leaves its wave file.
INSTANTIATE_TEST_SUITE_P(
    EveryCommandWithAnEditor, HostEditorDirectory,
    ::testing::Values(
        EditorCommand{"menus >names.txt", nullptr, "Corvane.qul", "names.txt"},
        EditorCommand{"panel --preset 'Saw 1' -o face.png", nullptr, "Corvane.qul", "face.png"},
        EditorCommand{"render --preset Square --seconds 0.05 -o square.wav", nullptr,
                      "Corvane.qul", "square.wav"},
        EditorCommand{"sheet --columns 4 --scale 1 -o sheet.png", nullptr, "Corvane.qul",
                      "sheet.png"},
        EditorCommand{"play edit.txt", "menu Wave/Digital/Digital 3\npaint edited.png\n",
                      "Corvane.qul", "edited.png"}));

// A directory the editor may not use is refused before anything is made, as
// a wrong option is.
TEST_F(HostProgram, RefusesAnEditorDirectoryItMayNotUse) {
    const fs::path state = base / "state";
    // The parent has to exist before a case can plant something under the default name corvane
    // inside it.
    fs::create_directories(state);
    fs::create_directory(base / "elsewhere");
    writeWorkFile("plain.txt", "");
    struct Case {
        const char* arguments;
        const char* named;
        // Prepares the default directory's place before the run, or is null when the arguments
        // alone are at fault. The lambdas capture nothing, which lets them convert to this plain
        // function pointer.
        void (*plant)(const fs::path& state, const fs::path& base);
    } cases[] = {
        {"panel -o face.png --editor-dir ../absent", "../absent", nullptr},
        {"menus --editor-dir plain.txt", "plain.txt", nullptr},
        {"play plain.txt --editor-dir ''", "--editor-dir", nullptr},
        // A link planted under the default name is not followed.
        {"menus", "corvane",
         [](const fs::path& state, const fs::path& base) {
             fs::create_directory_symlink(base / "elsewhere", state / "corvane");
         }},
        {"sheet -o sheet.png", "corvane",
         [](const fs::path& state, const fs::path&) {
             std::ofstream(state / "corvane") << "not a directory";
         }},
    };
    for (const Case& bad : cases) {
        // Clears what the previous case planted. For a link this removes the link and not its
        // target, and when nothing is there it does nothing.
        fs::remove(state / "corvane");
        if (bad.plant != nullptr) {
            bad.plant(state, base);
        }
        const ProgramRun result = run(bad.arguments);
        EXPECT_EQ(result.exitCode, 2) << bad.arguments;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(bad.named), std::string::npos) << result.err;
        // A file in elsewhere would show that the editor had followed the planted link.
        EXPECT_TRUE(fs::is_empty(base / "elsewhere")) << bad.arguments;
        // The one entry is plain.txt from the setup, so the refused command added no output.
        EXPECT_EQ(filesInWork(), 1u) << bad.arguments;
    }
}

}  // namespace
}  // namespace corvane::host

#endif
