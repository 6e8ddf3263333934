// Starting and stopping the rig's parts, the capture client's callback, the
// X events and the screenshots.
#include "live_rig.h"

#include <jack/midiport.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace corvane::livetest {
namespace {

// The longest wait for the display, the JACK server, the host's window reports, a MIDI batch and
// the port list. The waits return as soon as what they wait for happens, so a generous limit costs
// time only in a failing run.
const milliseconds kStartTimeout(15000);
const milliseconds kPoll(50);
constexpr const char* kHostOutput = "corvane-host:outport 0";
constexpr const char* kHostMidi = "corvane-host-midi:in";

// The client looks for the server until it starts; JACK would complain of
// every try on standard error.
extern "C" void keepQuiet(const char*) {}

}  // namespace

// The process id and the clock keep parallel runs apart, and the attempt number settles what
// clashes remain. The caller must check for an empty path.
std::filesystem::path makeTestDirectory(const std::string& prefix) {
    namespace fs = std::filesystem;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / (prefix + "-" + std::to_string(getpid()) + "-" +
                                         std::to_string(stamp) + "-" + std::to_string(attempt));
        std::error_code error;
        // create_directory returns false for a directory that already exists, so a directory left
        // by someone else is passed over for the next attempt.
        if (fs::create_directory(candidate, error)) {
            // The directory also serves as XDG_RUNTIME_DIR, which is meant to be open to its owner
            // alone.
            fs::permissions(candidate, fs::perms::owner_all, error);
            return candidate;
        }
    }
    return {};
}

// Counting from the end lets the label have several words: "panel 10 20 300 200" gives x 10, y 20,
// width 300, height 200. A line of fewer than five words gives an area of zeros, and a word that
// is no number makes std::stoi throw.
ScreenArea parseArea(const std::string& line) {
    // "<what> X Y W H": the numbers are the last four words.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    ScreenArea area;
    if (words.size() >= 5) {
        const std::size_t n = words.size();
        area = {std::stoi(words[n - 4]), std::stoi(words[n - 3]), std::stoi(words[n - 2]),
                std::stoi(words[n - 1])};
    }
    return area;
}

// Closing the client also ends its callback, which uses this object's members, so it has to happen
// before they are destroyed.
CaptureClient::~CaptureClient() {
    if (client_ != nullptr) {
        jack_client_close(client_);
    }
}

// Doubles as the wait for the server: a server just launched is asked again every 50 ms until it
// answers. JackNoStartServer keeps libjack from launching one itself, which would hide that the
// rig's own did not come up.
bool CaptureClient::open(const std::string& server, std::string& error) {
    jack_set_error_function(keepQuiet);
    jack_set_info_function(keepQuiet);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (client_ == nullptr && std::chrono::steady_clock::now() < deadline) {
        jack_status_t status;
        client_ = jack_client_open("capture",
                                   static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                   &status, server.c_str());
        if (client_ == nullptr) {
            std::this_thread::sleep_for(kPoll);
        }
    }
    if (client_ == nullptr) {
        error = "the JACK server '" + server + "' did not answer";
        return false;
    }
    rate_ = jack_get_sample_rate(client_);
    input_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    midi_ = jack_port_register(client_, "midi", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    // The callback has to be set before activation, and both ports must exist by then, since
    // process() fetches their buffers.
    jack_set_process_callback(client_, &CaptureClient::process, this);
    // On failure the client stays open, and the destructor closes it.
    if (input_ == nullptr || midi_ == nullptr || jack_activate(client_) != 0) {
        error = "the capture client could not start";
        return false;
    }
    return true;
}

// The full "client:port" name, asked of JACK because the server may alter the client name if it is
// taken. Valid once open() has succeeded.
std::string CaptureClient::inputName() const {
    return jack_port_name(input_);
}
std::string CaptureClient::midiName() const {
    return jack_port_name(midi_);
}

// Two ports that are joined already also count as a failure, because jack_connect reports that as
// an error.
bool CaptureClient::connect(const std::string& source, const std::string& destination) {
    return jack_connect(client_, source.c_str(), destination.c_str()) == 0;
}

// Runs on JACK's own thread once a period, so it takes no lock and does not wait. Atomics hand it
// the test thread's data: first the single messages, then the batch, then the recording.
int CaptureClient::process(jack_nframes_t frames, void* self) {
    auto* capture = static_cast<CaptureClient*>(self);
    void* midi = jack_port_get_buffer(capture->midi_, frames);
    // JACK wants a MIDI output buffer cleared in each cycle before events are written to it.
    jack_midi_clear_buffer(midi);
    const std::size_t queued = capture->queued_.load(std::memory_order_acquire);
    for (; capture->sent_ < queued; ++capture->sent_) {
        // Both counters keep growing and the slot is the remainder: message 70 lies in slot 6.
        const Message& message = capture->messages_[capture->sent_ % kMaxMessages];
        jack_midi_event_write(midi, 0, message.bytes.data(), message.bytes.size());
    }
    if (capture->batchReady_.load(std::memory_order_acquire)) {
        bool fitted = true;
        for (const std::vector<uint8_t>& event : capture->batch_) {
            // The write stands left of &&, so the events after a failed one are still tried while
            // the result stays false.
            fitted = jack_midi_event_write(midi, 0, event.data(), event.size()) == 0 && fitted;
        }
        // Stored before batchReady_ is released: once sendEvents sees the flag down, it also sees
        // this result.
        capture->batchFitted_.store(fitted, std::memory_order_relaxed);
        capture->batchReady_.store(false, std::memory_order_release);
    }
    if (capture->recording_.load(std::memory_order_acquire)) {
        const auto* input =
            static_cast<const float*>(jack_port_get_buffer(capture->input_, frames));
        std::size_t written = capture->written_.load(std::memory_order_relaxed);
        // The recording ends quietly at kMaxSamples, 960000 samples or 20 seconds at 48000 Hz.
        for (jack_nframes_t i = 0; i < frames && written < kMaxSamples; ++i) {
            capture->samples_[written++] = input[i];
        }
        capture->written_.store(written, std::memory_order_release);
    }
    return 0;
}

std::vector<float> CaptureClient::record(milliseconds duration) {
    // The count is reset before the flag goes up, so the callback starts at the front of the
    // buffer.
    written_.store(0, std::memory_order_relaxed);
    recording_.store(true, std::memory_order_release);
    std::this_thread::sleep_for(duration);
    recording_.store(false, std::memory_order_release);
    // One more period, so that the callback is done with the buffer.
    std::this_thread::sleep_for(milliseconds(20));
    // The buffer keeps its full size and older samples beyond this count, so just the counted part
    // is copied out.
    const std::size_t count = written_.load(std::memory_order_acquire);
    return std::vector<float>(samples_.begin(),
                              samples_.begin() + static_cast<std::ptrdiff_t>(count));
}

// Returns at once; the callback sends the message in its next cycle. The slot is filled before the
// counter is released, so the callback cannot read it half written. One thread at a time may call
// this.
void CaptureClient::sendMidi(uint8_t status, uint8_t data1, uint8_t data2) {
    const std::size_t queued = queued_.load(std::memory_order_relaxed);
    messages_[queued % kMaxMessages].bytes = {status, data1, data2};
    queued_.store(queued + 1, std::memory_order_release);
}

bool CaptureClient::sendEvents(const std::vector<std::vector<uint8_t>>& events) {
    // The callback leaves batch_ alone while batchReady_ is false, so it is filled first and
    // announced after.
    batch_ = events;
    batchReady_.store(true, std::memory_order_release);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (batchReady_.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;  // the callback may still read the batch: it stays as it is
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    return batchFitted_.load(std::memory_order_relaxed);
}

// With the process id in the server's name, test programs running side by side each reach their
// own server.
LiveRig::LiveRig()
    : directory_(makeTestDirectory("corvane-live")),
      serverName_("corvane-live-test-" + std::to_string(getpid())) {}

// Users go before what they use: the host needs both the server and the display, and the capture
// client needs the server. The directory goes last because the processes log into it, the
// reclaiming server included.
LiveRig::~LiveRig() {
    host_.reset();
    capture_.reset();
    jackd_.reset();
    if (serverKilled_) {
        reclaimServerSlot();
    }
    xvfb_.reset();
    std::error_code error;
    if (!directory_.empty()) {
        std::filesystem::remove_all(directory_, error);
    }
}

// A killed server keeps its slot in the shared-memory registry that every
// JACK server of the user shares (eight slots in all); a server of the same
// name that starts takes the slot back, and one that ends by SIGTERM frees it.
void LiveRig::reclaimServerSlot() {
    ChildProcess server(serverCommand(), {{"JACK_NO_AUDIO_RESERVATION", "1"}},
                        log("jackd-reclaim.log"), directory_.string());
    {
        // A client that gets in shows that the server is up. The inner block closes it again
        // before the server is told to stop.
        CaptureClient waiting;
        std::string error;
        waiting.open(serverName_, error);
    }
    server.stop();
}

// The dummy driver needs no sound card. A period of 128 frames lasts about 2.7 ms at 48000 Hz.
std::vector<std::string> LiveRig::serverCommand(int rate) const {
    // Synchronous: a client that runs late delays the cycle rather than
    // leaving a gap in what the capture records.
    return {"jackd", "--no-realtime",      "--sync", "-n", serverName_, "-d", "dummy",
            "-r",    std::to_string(rate), "-p",     "128"};
}

// Launching says nothing about success; the capture client's open() does the waiting and supplies
// the error text. With the rate in the log's name, a restart at another rate keeps the first log.
bool LiveRig::startServer(int rate) {
    jackd_ = std::make_unique<ChildProcess>(
        serverCommand(rate), std::map<std::string, std::string>{{"JACK_NO_AUDIO_RESERVATION", "1"}},
        log("jackd-" + std::to_string(rate) + ".log"), directory_.string());
    return capture_->open(serverName_, error_);
}

// The new capture client has new ports and an empty recording, so connectHost() must follow before
// the host is heard again.
bool LiveRig::restartServer(int rate) {
    // libjack opens a client in good order only once the old server's are closed.
    capture_ = std::make_unique<CaptureClient>();
    return startServer(rate);
}

bool LiveRig::startServers() {
    if (directory_.empty()) {
        error_ = "no temporary directory";
        return false;
    }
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
    // A reported 99 becomes ":99", the form DISPLAY takes.
    display_ = ":" + *number;
    return startServer(kRate);
}

// The XDG directories point into the rig's own, which keeps the user's runtime and state files out
// of the test.
std::map<std::string, std::string> LiveRig::displayEnvironment() const {
    return {{"DISPLAY", display_},
            {"JACK_DEFAULT_SERVER", serverName_},
            {"XDG_RUNTIME_DIR", directory_.string()},
            {"XDG_STATE_HOME", directory_.string()}};
}

bool LiveRig::startHost(const std::vector<std::string>& arguments,
                        const std::map<std::string, std::string>& environment) {
    std::vector<std::string> command = {CORVANE_HOST_PATH, "live", "--audio", "jack",
                                        "--midi",          "jack"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> variables = displayEnvironment();
    variables["CORVANE_LIVE_REPORT"] = "1";
    variables["LSAN_OPTIONS"] = std::string("suppressions=") + CORVANE_LEAK_SUPPRESSIONS;
    // Applied last, so a test can override any variable the rig sets.
    for (const auto& [name, value] : environment) {
        variables[name] = value;
    }
    // The module keeps its wave files in the current directory.
    host_ =
        std::make_unique<ChildProcess>(command, variables, log("host.log"), directory_.string());
    const std::optional<std::string> panel = host_->waitForLine("panel ", kStartTimeout);
    const std::optional<std::string> scope = host_->waitForLine("scope ", kStartTimeout);
    if (!panel || !scope) {
        // The log goes into the error whole, since the directory is removed with the rig.
        std::ifstream in(log("host.log"));
        error_ = "the host showed no window: " +
                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return false;
    }
    panel_ = parseArea(*panel);
    scope_ = parseArea(*scope);
    // Matches the option as a word of its own, and must be set before connectHost() reads it.
    ownMidiPort_ = std::find(arguments.begin(), arguments.end(), "--midi-port") != arguments.end();
    return connectHost();
}

bool LiveRig::connectHost() {
    if (!capture_->connect(kHostOutput, capture_->inputName()) ||
        (!ownMidiPort_ && !capture_->connect(capture_->midiName(), kHostMidi))) {
        error_ = "the host's JACK ports could not be connected";
        return false;
    }
    return true;
}

// The host object is kept after the stop; -1 stands for a host that was not launched.
int LiveRig::stopHost() {
    return host_ != nullptr ? host_->stop() : -1;
}

void LiveRig::signalHost(int signal) {
    // kill() with zero or a negative pid reaches whole groups of processes, so a child that did
    // not start gets no signal.
    if (host_ != nullptr && host_->started()) {
        ::kill(host_->pid(), signal);
    }
}

int LiveRig::waitForHostEnd(milliseconds timeout) {
    if (host_ == nullptr) {
        return -1;
    }
    return host_->waitForExit(timeout);
}

// Tools such as jack_lsp would otherwise launch a server of their own when the rig's is gone.
std::map<std::string, std::string> LiveRig::jackEnvironment() const {
    return {{"JACK_DEFAULT_SERVER", serverName_}, {"JACK_NO_START_SERVER", "1"}};
}

bool LiveRig::setPeriod(int frames) {
    return runToEnd({"jack_bufsize", std::to_string(frames)}, jackEnvironment(),
                    log("jack_bufsize.log"), directory_.string()) == 0;
}

void LiveRig::stopServer(int signal) {
    if (jackd_ != nullptr && jackd_->started()) {
        ::kill(jackd_->pid(), signal);
        // Waiting here means the name is free again when restartServer() follows.
        jackd_->wait();
        // Once set it stays set: a later SIGTERM does not cancel the clean-up owed for an earlier
        // SIGKILL.
        serverKilled_ = serverKilled_ || signal == SIGKILL;
    }
}

std::vector<std::string> LiveRig::jackPorts() {
    ChildProcess lister({"jack_lsp"}, jackEnvironment(), log("jack_lsp.log"), directory_.string());
    lister.waitForOutputEnd(kStartTimeout);
    lister.wait();
    return lister.linesStartingWith("");
}

// xdotool chains its commands, so `how` acts on the window that the search found. The anchors make
// the whole title match.
void LiveRig::endWindow(const std::string& how) {
    // The first window of that title is the top-level one.
    xdotool({"search", "--name", "^corvane-host live$", how});
}

void LiveRig::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    runToEnd(command, displayEnvironment(), log("xdotool.log"), directory_.string());
}

// Takes screen pixels; screenX() and screenY() convert from the panel. With the panel at x 100,
// panel pixel 3 becomes 100 + 3 * 4 + 2 = 114.
void LiveRig::moveTo(int x, int y) {
    xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}
// Acts wherever the pointer is, so a drag is moveTo, press, moveTo, release.
void LiveRig::press() {
    xdotool({"mousedown", "1"});
}
void LiveRig::release() {
    xdotool({"mouseup", "1"});
}
void LiveRig::click(int x, int y, int button) {
    moveTo(x, y);
    xdotool({"click", std::to_string(button)});
}

void LiveRig::key(const std::string& name) {
    xdotool({"key", name});
}
// The key stays down until keyUp() with the same name, which allows pointer events in between.
void LiveRig::keyDown(const std::string& name) {
    xdotool({"keydown", name});
}
void LiveRig::keyUp(const std::string& name) {
    xdotool({"keyup", name});
}

std::vector<uint8_t> LiveRig::screenshot(const ScreenArea& area) {
    const std::string file = log("screen.rgb");
    // An area of 300 by 200 at 10, 20 becomes "300x200+10+20". The result then holds 300 * 200 * 3
    // = 180000 bytes, without a header.
    const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                             std::to_string(area.x) + "+" + std::to_string(area.y);
    runToEnd({"import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "rgb:" + file},
             displayEnvironment(), log("import.log"), directory_.string());
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace corvane::livetest
