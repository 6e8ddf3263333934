// Starting and stopping the rig's parts, jalv's standard input, the X events
// and the screenshots.
#include "jalv_rig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "lv2/plugin_names.h"

namespace corvane::jalvtest {
namespace {

// Runs jalv against a private JACK server, and on request a private X display, with each program
// started as a child process. The server comes first, then the display if a window is wanted, then
// jalv, because environment() passes on the server and display names as they stand at each launch.
// startJalv returns once the plug-in's ports are connected to the capture client. Pointer actions,
// the window list and screenshots each run a command-line tool to its end, and closeInput ends
// jalv through its standard input.
const milliseconds kStartTimeout(15000);
const milliseconds kPoll(50);

}  // namespace

// The process id in the server's name keeps test processes running side by side on servers of
// their own. File errors are not thrown here; startServer reports a missing directory.
JalvRig::JalvRig()
    : directory_(livetest::makeTestDirectory("corvane-jalv")),
      serverName_("corvane-jalv-test-" + std::to_string(getpid())) {
    // LV2_PATH names a directory that holds our bundle and nothing else.
    std::error_code error;
    pluginPath_ = directory_ / "lv2";
    std::filesystem::create_directory(pluginPath_, error);
    const std::filesystem::path bundle = CORVANE_LV2_BUNDLE_DIRECTORY;
    std::filesystem::create_directory_symlink(bundle, pluginPath_ / bundle.filename(), error);
}

// Takes things down in the reverse order of need: jalv's input, jalv, the capture client, the
// server both are connected to, then the display. The directory goes last, since the children were
// using it.
JalvRig::~JalvRig() {
    if (input_ >= 0) {
        close(input_);
    }
    jalv_.reset();
    capture_.reset();
    jackd_.reset();
    xvfb_.reset();
    std::error_code error;
    if (!directory_.empty()) {
        std::filesystem::remove_all(directory_, error);
    }
}

// A log that cannot be opened reads as an empty string.
std::string JalvRig::readLog(const std::string& name) const {
    std::ifstream in(log(name));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool JalvRig::startDisplay() {
    // The display writes its number to its standard output.
    xvfb_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp"},
        std::map<std::string, std::string>{}, log("xvfb.log"), directory_.string());
    const std::optional<std::string> number = xvfb_->waitForLine("", kStartTimeout);
    if (!number || number->empty()) {
        error_ = "Xvfb did not start (see xvfb.log)";
        return false;
    }
    // Xvfb picks a free number itself, so displays do not clash; a line saying 99 becomes the name
    // :99.
    display_ = ":" + *number;
    return true;
}

// The dummy driver needs no sound card and takes the rate it is given. A period is 128 frames,
// about 2.7 ms at 48000 Hz.
bool JalvRig::startServer(int rate) {
    if (directory_.empty()) {
        error_ = "no temporary directory";
        return false;
    }
    // Synchronous: a client that runs late delays the cycle rather than
    // leaving a gap in what the capture records.
    jackd_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"jackd", "--no-realtime", "--sync", "-n", serverName_, "-d",
                                 "dummy", "-r", std::to_string(rate), "-p", "128"},
        std::map<std::string, std::string>{{"JACK_NO_AUDIO_RESERVATION", "1"}}, log("jackd.log"),
        directory_.string());
    // The server counts as started only once the capture client has opened on it.
    return capture_->open(serverName_, error_);
}

// JACK_NO_START_SERVER keeps a client from starting a server of its own when ours is not there.
// The home and XDG directories point into the test's directory, so the user's settings play no
// part. DISPLAY is set only after startDisplay.
std::map<std::string, std::string> JalvRig::environment() const {
    std::map<std::string, std::string> variables = {
        {"JACK_DEFAULT_SERVER", serverName_},     {"JACK_NO_START_SERVER", "1"},
        {"LV2_PATH", pluginPath_.string()},       {"HOME", directory_.string()},
        {"XDG_RUNTIME_DIR", directory_.string()}, {"XDG_CONFIG_HOME", directory_.string()},
        {"XDG_STATE_HOME", directory_.string()}};
    if (!display_.empty()) {
        variables["DISPLAY"] = display_;
    }
    return variables;
}

bool JalvRig::startJalv(const std::string& program, const std::vector<std::string>& arguments) {
    // jalv ends when its standard input closes: a FIFO that the rig holds
    // open for writing, and that jalv alone reads.
    const std::string fifo = log("jalv.in");
    // Opened for reading and writing because opening only the writing end would wait for a reader
    // that does not exist yet. Close-on-exec matters too: if jalv inherited this descriptor, it
    // would keep its own input open and never see the end.
    if (mkfifo(fifo.c_str(), 0600) != 0 ||
        (input_ = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC)) < 0) {
        error_ = "no FIFO for jalv's standard input";
        return false;
    }
    // The shell takes the first word after its script as $0, the FIFO, and the rest as the command
    // to run. exec puts the program in the shell's place, so the child's exit status is jalv's
    // own. With -x jalv insists on the exact client name instead of accepting a changed one.
    std::vector<std::string> command = {"sh",    "-c", "exec \"$@\" <\"$0\"", fifo,
                                        program, "-n", kJalvClient,           "-x"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back(lv2::kPluginUri);
    jalv_ = std::make_unique<ChildProcess>(command, environment(), log("jalv.log"),
                                           directory_.string());
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // Connecting is tried until both ports exist. While the second connection still fails the
    // first is made again each round, so connect has to accept one that is already there.
    while (!capture_->connect(kOutputPort, capture_->inputName()) ||
           !capture_->connect(capture_->midiName(), kMidiPort)) {
        host::ChildEnding ending;
        // A jalv that has ended stops the wait at once instead of using up the 15 seconds.
        if (std::chrono::steady_clock::now() > deadline || jalv_->ended(ending)) {
            error_ = program + " showed no ports: " + readLog("jalv.log") + jalv_->output();
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

int JalvRig::closeInput(milliseconds timeout) {
    if (input_ >= 0) {
        close(input_);
        // Marks the descriptor as closed, so that neither a second call nor the destructor closes
        // a number that may since belong to another file.
        input_ = -1;
    }
    if (jalv_ == nullptr) {
        return -1;
    }
    return jalv_->waitForExit(timeout);
}

// The child's exit status is not looked at; a tool that fails shows only in the lines it leaves.
std::vector<std::string> JalvRig::run(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess child(command, environment(), log(program + ".log"), directory_.string());
    child.waitForOutputEnd(kStartTimeout);
    child.wait();
    return child.linesStartingWith("");
}

void JalvRig::moveTo(int x, int y) {
    run("xdotool", {"mousemove", std::to_string(x), std::to_string(y)});
}
// Kept apart from release so that a test can drag: press, moveTo, release.
void JalvRig::press() {
    run("xdotool", {"mousedown", "1"});
}
void JalvRig::release() {
    run("xdotool", {"mouseup", "1"});
}
void JalvRig::click(int x, int y) {
    moveTo(x, y);
    run("xdotool", {"click", "1"});
}

// Lines that do not have the form of a window, such as headings and counts of children, are
// skipped. The position relative to the parent is matched but not kept.
std::vector<WindowEntry> JalvRig::windows() {
    // "   ID "NAME": ("INSTANCE" "CLASS")  WxH+X+Y  +SCREENX+SCREENY", or
    // "(has no name)" for the name; three spaces of indent a level, after
    // the root's five.
    static const std::regex line(
        R"(^( *)(\d+) (.*)  (\d+)x(\d+)[+-]-?\d+[+-]-?\d+  \+(-?\d+)\+(-?\d+)$)");
    std::vector<WindowEntry> entries;
    for (const std::string& text : run("xwininfo", {"-root", "-tree", "-int"})) {
        std::smatch match;
        if (std::regex_match(text, match, line)) {
            WindowEntry entry;
            // Five spaces give (5 - 2) / 3 = 1 for a child of the root, and eight give 2 for a
            // window inside that one.
            entry.depth = static_cast<int>(match[1].length() - 2) / 3;
            entry.id = std::stoul(match[2]);
            entry.named = match[3].str().rfind("(has no name)", 0) != 0;
            // Groups 6 and 7 are the position on the screen, 4 and 5 the size, so the area can go
            // straight to screenshot.
            entry.area = {std::stoi(match[6]), std::stoi(match[7]), std::stoi(match[4]),
                          std::stoi(match[5])};
            entries.push_back(entry);
        }
    }
    return entries;
}

// Returns raw RGB with no header, three bytes a pixel: an area of 200 by 100 at 30, 40 is cropped
// as 200x100+30+40 and gives 60000 bytes. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> JalvRig::screenshot(const ScreenArea& area) {
    const std::string file = log("screen.rgb");
    const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                             std::to_string(area.x) + "+" + std::to_string(area.y);
    livetest::runToEnd(
        {"import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "rgb:" + file},
        environment(), log("import.log"), directory_.string());
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace corvane::jalvtest
