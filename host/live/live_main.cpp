// corvane-live: the window, the sound system and the MIDI input; run alone
// or by "corvane-host live", which hands it the words after the command.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/option_values.h"
#include "core/allocation_counter.h"
#include "core/editor_directory.h"
#include "core/program_files.h"
#include "live/live_host.h"
#include "live/live_options.h"
#include "live/live_window.h"
#include "live/sound_system_probe.h"
#include "live/test_hooks.h"
#include "live/window_destroyed.h"

namespace {

constexpr int kExitSuccess = 0;
// Runs one live session from command line to exit status. The arguments become LiveSettings,
// LiveHost::create builds the sound side from them, and a LiveWindow on that host runs in Qt's
// event loop until it closes. The window refers to the host throughout, so it is destroyed first.
// The meters are read while the engine still exists, and the allocation count after the host is
// gone.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The messages keep the name of the command users run it by.
int fail(const std::string& message, int status) {
    std::cerr << "corvane-host: live: " << message << std::endl;
    return status;
}

// Qt ends the program with exit(1) when its display connection breaks, as it
// does when another client kills the connection with the window (XKillClient);
// the host still closes in order, and the window's going is an ending like its
// close button.
corvane::live::LiveHost* hostToClose = nullptr;

extern "C" void closeOnLostDisplay() {
    if (hostToClose != nullptr) {
        hostToClose->close();
        std::_Exit(kExitSuccess);
    }
}

// QApplication ends the process itself when it finds no display, so this check comes first to give
// a normal error. QT_QPA_PLATFORM counts too, since it can select a platform plugin that needs no
// display.
bool hasDisplay() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

void printLiveHelp() {
    corvane::host::printHelp(
        "corvane-live [MODULE] [OPTIONS]  (or: corvane-host live [MODULE] [OPTIONS])",
        "play the module in a window, through the sound system, from a MIDI or computer keyboard",
        corvane::live::liveOptions(), std::cout);
    std::cout << "\nMODULE defaults to \"" << corvane::host::kModuleFileName
              << "\" next to the program, or the installed one.\n";
}

}  // namespace

int main(int argc, char** argv) {
    namespace host = corvane::host;
    namespace live = corvane::live;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (host::asksForHelp(arguments)) {
        printLiveHelp();
        return kExitSuccess;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::cout << "corvane-live " << host::kProgramVersion << "\n";
        return kExitSuccess;
    }
    host::ParsedArguments parsed;
    live::LiveSettings settings;
    host::EditorDirectory editorDirectory;
    std::string error;
    if (!host::parseArguments(arguments, live::liveOptions(), 1, parsed, error) ||
        !live::readLiveSettings(parsed, host::defaultModulePath(), settings, error) ||
        !editorDirectory.open(settings.editorDirectory, error)) {
        return fail(error, kExitUsage);
    }
    if (!hasDisplay()) {
        return fail("no display to open the window on (DISPLAY is not set)", kExitFailure);
    }
    // The editor keeps its files in the current directory.
    if (!editorDirectory.enter(error)) {
        return fail(error, kExitFailure);
    }
    settings.modulePath = host::fromStartingDirectory(settings.modulePath);

    live::quietSoundLibraries();
    std::unique_ptr<live::LiveHost> liveHost = live::LiveHost::create(settings, error);
    if (liveHost == nullptr) {
        return fail(error, kExitFailure);
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    int status = 0;
    {
        live::LiveWindow window(*liveHost, settings.scale);
        if (!liveHost->start(error)) {
            return fail(error, kExitFailure);
        }
        live::LiveWindow::closeOnSignals();
        hostToClose = liveHost.get();
        std::atexit(closeOnLostDisplay);
        window.show();
        live::WindowDestroyedFilter destroyed(window.winId(), [&window] { window.close(); });
        application.installNativeEventFilter(&destroyed);
        status = application.exec();
        application.removeNativeEventFilter(&destroyed);
        hostToClose = nullptr;
        // Closing the window stopped the stream; the objects close with the host.
        liveHost->stop();
    }
    const live::EngineMeters& meters = liveHost->engine().meters();
    live::report("meters callbacks " + std::to_string(meters.callbacks.load()) + " dropouts " +
                 std::to_string(meters.dropouts.load()) + " worst-callback-us " +
                 std::to_string(meters.worstNanoseconds.load() / 1000) + " load-percent " +
                 std::to_string(100.0f * meters.load.load()));
    liveHost.reset();
    live::report("allocations-on-audio-thread " + std::to_string(host::countedAllocations()));
    return status;
}
