// corvane-host play: replays an editing session on the panel, one action a
// line, and writes what it is asked to along the way.
#include <fstream>
#include <iostream>

#include "cli/audio_render.h"
#include "cli/commands.h"
#include "cli/loaded_patch.h"
#include "cli/option_values.h"
#include "cli/play_script.h"
#include "cli/png_file.h"
#include "cli/render_settings.h"
#include "core/panel_menus.h"

namespace corvane::host {
namespace {

constexpr int32_t kDefaultScale = 4;

// What a script's render line may set; the patch fixes rate and block size.
const std::vector<OptionInfo>& scriptRenderOptions() {
    static const std::vector<OptionInfo> options = {
        {"--pitch", "P", ""},   {"--pitch-from", "P", ""}, {"--pitch-to", "P", ""},
        {"--seconds", "S", ""}, {"--mute", "0|1", ""},     {"--sync-hz", "F", ""},
    };
    return options;
}

class ScriptPlayer {
  public:
    ScriptPlayer(Patch& patch, const ProgramContext& context, int32_t scale)
        : patch_(patch), editor_(patch.editor()), context_(context), scale_(scale) {}

    bool run(const PlayAction& action, std::string& error) {
        switch (action.kind) {
            case PlayActionKind::press:
                pointAt(action.x, action.y);
                editor_.mouseDown(x_, y_);
                return true;
            case PlayActionKind::move:
                pointAt(action.x, action.y);
                editor_.mouseMove(x_, y_);
                return true;
            case PlayActionKind::release:
                editor_.mouseUp(x_, y_);
                return true;
            case PlayActionKind::drag:
                drag(action);
                return true;
            case PlayActionKind::wave:
                patch_.setShapeText(action.argument);
                return true;
            case PlayActionKind::text:
                std::cout << patch_.shapeText() << std::endl;
                return true;
            case PlayActionKind::paint:
                return paint(action.argument, error);
            case PlayActionKind::render:
                return render(action.words, error);
            case PlayActionKind::menu:
                if (!chooseMenuPath(editor_, action.argument, error)) {
                    error = "menu " + action.argument + ": " + error;
                    return false;
                }
                return true;
            default:
                return true;
        }
    }

  private:
    void pointAt(int32_t x, int32_t y) {
        x_ = x;
        y_ = y;
    }

    void drag(const PlayAction& action) {
        pointAt(action.x, action.y);
        editor_.mouseDown(x_, y_);
        for (const DragPoint& point : dragPath(action)) {
            pointAt(point.x, point.y);
            editor_.mouseMove(x_, y_);
        }
        editor_.mouseUp(x_, y_);
    }

    bool paint(const std::string& file, std::string& error) {
        const PanelImage image = editor_.paint();
        if (!writePng(file, image, scale_, error)) {
            return false;
        }
        std::cout << "wrote " << file << ": " << image.width * scale_ << "x"
                  << image.height * scale_ << " pixels" << std::endl;
        return true;
    }

    bool render(const std::vector<std::string>& words, std::string& error) {
        ParsedArguments parsed;
        if (!parseArguments(words, scriptRenderOptions(), 1, parsed, error)) {
            error = "render: " + error;
            return false;
        }
        if (parsed.positionals.empty()) {
            error = "render: the last word must be the FILE.wav to write";
            return false;
        }
        parsed.options.emplace_back("-o", parsed.positionals[0]);
        RenderSettings settings;
        if (!readRenderSettings(parsed, context_, settings, error)) {
            error = "render: " + error;
            return false;
        }
        // Each render starts from the same pins, whatever the one before set.
        AudioSession& audio = patch_.audio();
        settings.sampleRate = static_cast<int32_t>(audio.settings().sampleRate);
        settings.blockSize = audio.settings().blockSize;
        settings.setMute = true;
        settings.resetSync = true;
        const int64_t samples = renderAudio(audio, settings, error);
        if (samples < 0) {
            error = "render: " + error;
            return false;
        }
        std::cout << renderSummary(settings, samples) << std::endl;
        return true;
    }

    Patch& patch_;
    EditorSession& editor_;
    const ProgramContext& context_;
    int32_t scale_;
    int32_t x_ = 0;  // where the pointer is
    int32_t y_ = 0;
};

int fail(const std::string& message) {
    printError("play: " + message);
    return kExitFailure;
}

}  // namespace

int runPlay(const ParsedArguments& arguments, const ProgramContext& context) {
    if (arguments.positionals.empty()) {
        printError("play: a SCRIPT file (or - for standard input) is required");
        return kExitUsage;
    }
    int32_t scale = kDefaultScale;
    std::string error;
    if (!readWholeOption(arguments, "--scale", 1, kMaxPngScale, scale, error)) {
        printError("play: " + error);
        return kExitUsage;
    }
    const std::string& scriptName = arguments.positionals.back();
    const std::string modulePath =
        arguments.positionals.size() > 1 ? arguments.positionals[0] : context.defaultModulePath;
    std::ifstream file;
    if (scriptName != "-") {
        file.open(scriptName);
        if (!file) {
            return fail("cannot read script " + quoted(scriptName));
        }
    }
    std::istream& script = scriptName == "-" ? std::cin : file;

    LoadedPatch loaded;
    if (!loaded.open(modulePath, AudioSettings(), error)) {
        return fail(error);
    }
    ScriptPlayer player(*loaded.patch, context, scale);
    std::string line;
    for (int lineNumber = 1; std::getline(script, line); ++lineNumber) {
        PlayAction action;
        if (!parsePlayLine(line, action, error) || !player.run(action, error)) {
            const std::string where = scriptName == "-" ? "standard input" : scriptName;
            return fail(where + " line " + std::to_string(lineNumber) + ": " + error);
        }
    }
    return kExitSuccess;
}

}  // namespace corvane::host
