// corvane-host render: plays the module block by block into a WAV file.
#include <iostream>

#include "cli/audio_render.h"
#include "cli/commands.h"
#include "cli/render_settings.h"
#include "core/audio_session.h"
#include "core/module_library.h"

namespace corvane::host {
namespace {

int fail(const std::string& message) {
    printError("render: " + message);
    return kExitFailure;
}

}  // namespace

int runRender(const ParsedArguments& arguments, const ProgramContext& context) {
    RenderSettings settings;
    std::string error;
    if (!readRenderSettings(arguments, context, settings, error)) {
        printError("render: " + error);
        return kExitUsage;
    }
    const std::unique_ptr<ModuleLibrary> library = ModuleLibrary::open(settings.modulePath, error);
    if (library == nullptr) {
        return fail(error);
    }
    AudioSettings audio;
    audio.sampleRate = static_cast<float>(settings.sampleRate);
    audio.blockSize = settings.blockSize;
    const std::unique_ptr<AudioSession> session =
        AudioSession::create(library->entryPoints(), audio, error);
    if (session == nullptr) {
        return fail(error);
    }
    const int64_t samples = renderAudio(*session, settings, error);
    if (samples < 0) {
        return fail(error);
    }
    std::cout << renderSummary(settings, samples) << std::endl;
    return kExitSuccess;
}

}  // namespace corvane::host
