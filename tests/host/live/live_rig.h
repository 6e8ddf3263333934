// What a test of corvane-host live runs on: a virtual display and a JACK
// server of its own, a JACK client of its own that records the host's output
// and sends it MIDI, and the host itself driven with real X events.
#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

namespace corvane::livetest {

// A fresh directory of the test's own under the temporary directory, named
// from `prefix`, the process and the time; empty when none could be made.
std::filesystem::path makeTestDirectory(const std::string& prefix);

// Screen pixels, as the host reports them.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Records one input port and plays MIDI into the host from its own port.
class CaptureClient {
  public:
    static constexpr std::size_t kMaxSamples = 48000 * 20;
    static constexpr std::size_t kMaxMessages = 64;

    ~CaptureClient();
    bool open(const std::string& name, std::string& error);
    bool connect(const std::string& source, const std::string& destination);
    std::string inputName() const;
    std::string midiName() const;
    double rate() const { return rate_; }

    // Samples recorded from now on over the given time.
    std::vector<float> record(milliseconds duration);
    void sendMidi(uint8_t status, uint8_t data1, uint8_t data2);
    // The events, each as its bytes, all in one period, after what sendMidi
    // queued; waits until they are sent. False when JACK had no room for one.
    bool sendEvents(const std::vector<std::vector<uint8_t>>& events);

  private:
    struct Message {
        std::array<uint8_t, 3> bytes;
    };
    static int process(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* input_ = nullptr;
    jack_port_t* midi_ = nullptr;
    double rate_ = 0.0;
    std::vector<float> samples_ = std::vector<float>(kMaxSamples);
    std::atomic<std::size_t> written_{0};
    std::atomic<bool> recording_{false};
    std::array<Message, kMaxMessages> messages_{};
    std::atomic<std::size_t> queued_{0};
    std::size_t sent_ = 0;                     // the process callback's own
    std::vector<std::vector<uint8_t>> batch_;  // the process callback's while batchReady_
    std::atomic<bool> batchReady_{false};
    std::atomic<bool> batchFitted_{true};
};

class LiveRig {
  public:
    LiveRig();
    ~LiveRig();  // stops the host, the client, the server and the display, by pid

    // Display and server; false with the reason in error().
    bool startServers();
    // corvane-host live with the rig's audio and MIDI, and its arguments;
    // waits until the window reports its panel, then connects the client
    // (its MIDI only when the arguments name no MIDI port of their own).
    bool startHost(const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment = {});
    // SIGTERM to the host; its exit status.
    int stopHost();
    // A signal to the host.
    void signalHost(int signal);
    // The host's exit status once it ends within the timeout; -1 when it was
    // killed by a signal or had to be killed after the timeout.
    int waitForHostEnd(milliseconds timeout);

    // The server's period, set as jack_bufsize sets it; false if refused.
    bool setPeriod(int frames);
    // Ends the JACK server with a signal and waits until it is gone; after
    // SIGKILL the rig frees the server's registry slot as it closes.
    void stopServer(int signal);
    // After stopServer, a server of the same name at the rate, and the
    // capture client on it; false with the reason in error().
    bool restartServer(int rate);
    // The capture client joined to the host's output (and MIDI input, when
    // the host names no MIDI port of its own) again.
    bool connectHost();
    // Every port of the server, as jack_lsp lists it.
    std::vector<std::string> jackPorts();
    // Another X client ends the host's window: "windowclose" destroys it,
    // "windowkill" kills the host's display connection.
    void endWindow(const std::string& how);

    const std::string& error() const { return error_; }
    ChildProcess& host() { return *host_; }
    CaptureClient& capture() { return *capture_; }
    const ScreenArea& panel() const { return panel_; }
    const ScreenArea& scope() const { return scope_; }
    const std::filesystem::path& directory() const { return directory_; }
    std::map<std::string, std::string> displayEnvironment() const;

    // Real pointer events through xdotool, at screen pixels.
    void moveTo(int x, int y);
    void press();
    void release();
    void click(int x, int y, int button = 1);  // 4 and 5 turn the wheel
    // Keys by their X names ("q", "equal"), to the window with the focus.
    void key(const std::string& name);
    void keyDown(const std::string& name);
    void keyUp(const std::string& name);
    // The middle of a panel pixel on the screen.
    int screenX(int panelX) const { return panel_.x + panelX * kScale + kScale / 2; }
    int screenY(int panelY) const { return panel_.y + panelY * kScale + kScale / 2; }
    // The display's pixels in an area, 8-bit RGB, top row first.
    std::vector<uint8_t> screenshot(const ScreenArea& area);

    static constexpr int kScale = 4;     // the host's default
    static constexpr int kRate = 48000;  // Hz, the server's at start

  private:
    void xdotool(const std::vector<std::string>& arguments);
    std::map<std::string, std::string> jackEnvironment() const;
    std::vector<std::string> serverCommand(int rate = kRate) const;
    bool startServer(int rate);
    void reclaimServerSlot();
    std::string log(const std::string& name) const { return (directory_ / name).string(); }

    std::filesystem::path directory_;
    std::string serverName_;
    std::string display_;
    std::string error_;
    std::unique_ptr<ChildProcess> xvfb_;
    std::unique_ptr<ChildProcess> jackd_;
    bool serverKilled_ = false;
    bool ownMidiPort_ = false;  // the host joins a MIDI port of its own choice
    std::unique_ptr<CaptureClient> capture_ = std::make_unique<CaptureClient>();
    std::unique_ptr<ChildProcess> host_;
    ScreenArea panel_;
    ScreenArea scope_;
};

ScreenArea parseArea(const std::string& line);

}  // namespace corvane::livetest
