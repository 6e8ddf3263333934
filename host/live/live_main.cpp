// corvane-live: the window, the sound system and the MIDI input of
// "corvane-host live", which runs this program with its own arguments.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/allocation_counter.h"
#include "live/live_host.h"
#include "live/live_options.h"
#include "live/live_window.h"
#include "live/sound_system_probe.h"
#include "live/test_hooks.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int fail(const std::string& message, int status) {
    std::cerr << "corvane-host: live: " << message << std::endl;
    return status;
}

bool hasDisplay() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

}  // namespace

// argv[1] is the module file to load by default; the rest are the command's.
int main(int argc, char** argv) {
    if (argc < 2) {
        return fail("run it as corvane-host live", kExitUsage);
    }
    const std::string defaultModulePath = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    corvane::host::ParsedArguments parsed;
    corvane::live::LiveSettings settings;
    std::string error;
    if (!corvane::host::parseArguments(arguments, corvane::live::liveOptions(), 1, parsed, error) ||
        !corvane::live::readLiveSettings(parsed, defaultModulePath, settings, error)) {
        return fail(error, kExitUsage);
    }
    if (!hasDisplay()) {
        return fail("no display to open the window on (DISPLAY is not set)", kExitFailure);
    }

    corvane::live::quietSoundLibraries();
    std::unique_ptr<corvane::live::LiveHost> host =
        corvane::live::LiveHost::create(settings, error);
    if (host == nullptr) {
        return fail(error, kExitFailure);
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    int status = 0;
    {
        corvane::live::LiveWindow window(*host, settings.scale);
        if (!host->start(error)) {
            return fail(error, kExitFailure);
        }
        corvane::live::LiveWindow::closeOnSignals();
        window.show();
        status = application.exec();
        // Closing the window stopped the stream; the objects close with the host.
        host->stop();
    }
    const corvane::live::EngineMeters& meters = host->engine().meters();
    corvane::live::report("meters callbacks " + std::to_string(meters.callbacks.load()) +
                          " dropouts " + std::to_string(meters.dropouts.load()) +
                          " worst-callback-us " +
                          std::to_string(meters.worstNanoseconds.load() / 1000) + " load-percent " +
                          std::to_string(100.0f * meters.load.load()));
    host.reset();
    corvane::live::report("allocations-on-audio-thread " +
                          std::to_string(corvane::host::countedAllocations()));
    return status;
}
