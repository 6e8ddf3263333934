// corvane-host render: plays the module block by block into a WAV file.
#include "cli/audio_render.h"
#include "cli/commands.h"
#include "cli/loaded_patch.h"
#include "cli/render_settings.h"
#include "core/audio_session.h"
#include "core/module_library.h"
#include "core/panel_menus.h"
#include "core/wave_pairs.h"

namespace corvane::host {
namespace {

// Turns render options into a running audio session and hands it to the block renderer. The
// settings are read and checked first; the session then comes either from a loaded patch, when a
// preset has to pass through the panel, or straight from the module library. Both routes end in
// play(), and faults after the settings stage leave through fail(), which gives them one prefix
// and one exit code.
int fail(const std::string& message) {
    printError("render: " + message);
    return kExitFailure;
}

int play(AudioSession& session, const RenderSettings& settings) {
    RenderResult result;
    std::string error;
    if (!renderAudio(session, settings, result, error)) {
        return fail(error);
    }
    // Clipping brings the summary out even under --quiet.
    if (!settings.quiet || renderClips(result)) {
        printNote(renderSummary(settings, result));
    }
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
    // A wrong pair count is only reported; the render still goes ahead with the text as given.
    if (settings.hasWave) {
        const std::string warning = wavePairWarning(settings.waveText);
        if (!warning.empty()) {
            printError("render: " + warning);
        }
    }
    AudioSettings audio;
    audio.sampleRate = static_cast<float>(settings.sampleRate);
    audio.blockSize = settings.blockSize;
    if (!settings.preset.empty()) {
        // The preset comes through the panel, so both objects are made.
        LoadedPatch loaded;
        if (!loaded.open(settings.modulePath, audio, settings.editorDirectory, error) ||
            !loadPreset(loaded.patch->editor(), settings.preset, error, &settings.preset)) {
            return fail(error);
        }
        // The session is reached through loaded, which therefore has to stay alive until play()
        // returns.
        return play(loaded.patch->audio(), settings);
    }
    // Declared before the session, so it is destroyed after it: the session is built on this
    // library's entry points.
    const std::unique_ptr<ModuleLibrary> library = ModuleLibrary::open(settings.modulePath, error);
    if (library == nullptr) {
        return fail(error);
    }
    const std::unique_ptr<AudioSession> session =
        AudioSession::create(library->entryPoints(), audio, error);
    if (session == nullptr) {
        return fail(error);
    }
    return play(*session, settings);
}

}  // namespace corvane::host
