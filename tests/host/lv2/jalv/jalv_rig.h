// What a test of the plug-in in jalv runs on: a JACK dummy server of its own
// at the test's rate, a JACK client of its own that sends MIDI and records,
// jalv with a plug-in path that holds our bundle alone and a standard input
// the rig keeps open, and for jalv.gtk3 a virtual display with real X events.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/live/child_process.h"
#include "host/live/live_rig.h"

namespace corvane::jalvtest {

using livetest::CaptureClient;
using livetest::ChildProcess;
using livetest::milliseconds;
using livetest::ScreenArea;

// The plug-in's JACK ports as jalv names them: its client, then the ports'
// symbols.
inline constexpr char kJalvClient[] = "corvane-jalv";
inline constexpr char kMidiPort[] = "corvane-jalv:control";
inline constexpr char kOutputPort[] = "corvane-jalv:out";

// A window of the display as xwininfo lists it: its depth below the root
// (1 for a child of the root), its screen area.
struct WindowEntry {
    int depth = 0;
    unsigned long id = 0;
    bool named = false;
    ScreenArea area;
};

class JalvRig {
  public:
    JalvRig();
    // Stops jalv, the client, the server and the display, by pid.
    ~JalvRig();

    // A virtual display, for jalv.gtk3; false with the reason in error().
    bool startDisplay();
    // The server at the rate and the capture client on it; false with the
    // reason in error().
    bool startServer(int rate);
    // The program ("jalv" or "jalv.gtk3") with the plug-in and the arguments
    // before its URI; waits until its ports are there, then joins them to
    // the capture client's.
    bool startJalv(const std::string& program, const std::vector<std::string>& arguments = {});
    // Closes jalv's standard input; its exit status once it ends within the
    // timeout, -1 when it was killed by a signal or after the timeout.
    int closeInput(milliseconds timeout);

    const std::string& error() const { return error_; }
    CaptureClient& capture() { return *capture_; }
    ChildProcess& jalv() { return *jalv_; }
    std::map<std::string, std::string> environment() const;
    std::string log(const std::string& name) const { return (directory_ / name).string(); }

    // Real pointer events through xdotool, at screen pixels.
    void moveTo(int x, int y);
    void press();
    void release();
    void click(int x, int y);
    // Every window of the display, parents before their children.
    std::vector<WindowEntry> windows();
    // The display's pixels in an area, 8-bit RGB, top row first.
    std::vector<uint8_t> screenshot(const ScreenArea& area);

  private:
    std::vector<std::string> run(const std::string& program,
                                 const std::vector<std::string>& arguments);
    std::string readLog(const std::string& name) const;

    std::filesystem::path directory_;
    std::filesystem::path pluginPath_;  // holds the bundle alone
    std::string serverName_;
    std::string display_;
    std::string error_;
    std::unique_ptr<ChildProcess> xvfb_;
    std::unique_ptr<ChildProcess> jackd_;
    std::unique_ptr<CaptureClient> capture_ = std::make_unique<CaptureClient>();
    int input_ = -1;  // the writing end of jalv's standard input
    std::unique_ptr<ChildProcess> jalv_;
};

}  // namespace corvane::jalvtest
