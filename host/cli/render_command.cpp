// corvane-host render: plays the module block by block into a WAV file.
#include <iostream>

#include "cli/audio_render.h"
#include "cli/commands.h"
#include "cli/loaded_patch.h"
#include "cli/render_settings.h"
#include "core/audio_session.h"
#include "core/module_library.h"
#include "core/panel_menus.h"

namespace corvane::host {
namespace {

int fail(const std::string& message) {
    printError("render: " + message);
    return kExitFailure;
}

int finish(const RenderSettings& settings, int64_t samples, const std::string& error) {
    if (samples < 0) {
        return fail(error);
    }
    std::cout << renderSummary(settings, samples) << std::endl;
    return kExitSuccess;
}

}  // namespace

int runRender(const ParsedArguments& arguments, const ProgramContext& context) {
    RenderSettings settings;
    std::string error;
    if (!readRenderSettings(arguments, context, settings, error)) {
        printError("render: " + error);
        return kExitUsage;
    }
    AudioSettings audio;
    audio.sampleRate = static_cast<float>(settings.sampleRate);
    audio.blockSize = settings.blockSize;
    if (!settings.preset.empty()) {
        // The preset comes through the panel, so both objects are made.
        LoadedPatch loaded;
        if (!loaded.open(settings.modulePath, audio, error) ||
            !loadPreset(loaded.patch->editor(), settings.preset, error)) {
            return fail(error);
        }
        const int64_t samples = renderAudio(loaded.patch->audio(), settings, error);
        return finish(settings, samples, error);
    }
    const std::unique_ptr<ModuleLibrary> library = ModuleLibrary::open(settings.modulePath, error);
    if (library == nullptr) {
        return fail(error);
    }
    const std::unique_ptr<AudioSession> session =
        AudioSession::create(library->entryPoints(), audio, error);
    if (session == nullptr) {
        return fail(error);
    }
    const int64_t samples = renderAudio(*session, settings, error);
    return finish(settings, samples, error);
}

}  // namespace corvane::host
