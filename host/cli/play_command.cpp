// corvane-host play: replays an editing session on the panel, one action a
// line, and writes what it is asked to along the way.
#include <iostream>

#include "cli/audio_render.h"
#include "cli/commands.h"
#include "cli/line_reader.h"
#include "cli/loaded_patch.h"
#include "cli/option_values.h"
#include "cli/output_file.h"
#include "cli/play_script.h"
#include "cli/png_file.h"
#include "cli/render_settings.h"
#include "cli/standard_output.h"
#include "core/panel_menus.h"
#include "core/wave_pairs.h"

namespace corvane::host {
namespace {

// Replays a script against one loaded patch, a line at a time. runPlay checks the options, opens
// the script, loads the module, then parses each line into a PlayAction and hands it to a
// ScriptPlayer. The patch, its editor and the pointer position carry over from line to line, so a
// paint or render works on what the lines before it left. The first line that fails ends the run
// with its number in the message, while files written earlier stay; a warning is printed and the
// run goes on.
constexpr int32_t kDefaultScale = 4;

// Carries out parsed actions on a patch that must already be open and must outlive the player,
// which holds only references to it. The pointer position is kept here because a release has no
// use for coordinates of its own.
class ScriptPlayer {
  public:
    ScriptPlayer(LoadedPatch& loaded, const ProgramContext& context, int32_t scale, bool quiet)
        : loaded_(loaded),
          patch_(*loaded.patch),
          editor_(patch_.editor()),
          context_(context),
          scale_(scale),
          quiet_(quiet) {}

    // A warning goes to warning; the line goes on.
    bool run(const PlayAction& action, std::string& warning, std::string& error) {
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
                // The button goes up where the last press, move or drag left the pointer.
                editor_.mouseUp(x_, y_);
                return true;
            case PlayActionKind::drag:
                drag(action);
                return true;
            case PlayActionKind::wave:
                warning = wavePairWarning(action.argument);
                patch_.setShapeText(action.argument);
                return true;
            case PlayActionKind::text:
                // endl flushes, and flushStandardOutput then gives a failed write the chance to
                // end the script at this line.
                std::cout << patch_.shapeText() << std::endl;
                return flushStandardOutput(error);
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

    // Sends the same calls as a press, a move for each point of dragPath and a release. The
    // pointer stays at the last point, and with no points the release falls on the press position.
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
        if (!quiet_) {
            printNote("wrote " + shownOutputName(file) + ": " +
                      std::to_string(image.width * scale_) + "x" +
                      std::to_string(image.height * scale_) + " pixels");
        }
        return true;
    }

    // Treats the words of a render line as a small command line, so that the settings go through
    // readRenderSettings. Its messages get the prefix "render: " here, and runPlay puts the
    // script's name and line in front.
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
        // The file is given as a plain word, but readRenderSettings is handed it as -o: for
        // "render out.wav" the positional out.wav becomes the value of -o.
        parsed.options.emplace_back("-o", parsed.positionals[0]);
        parsed.positionals.clear();
        RenderSettings settings;
        if (!readRenderSettings(parsed, context_, settings, error)) {
            error = "render: " + error;
            return false;
        }
        // Each render starts from the same pins, whatever the one before set.
        settings.setMute = true;
        settings.resetSync = true;
        settings.quiet = settings.quiet || quiet_;
        AudioSession& audio = patch_.audio();
        const bool ownSettings = parsed.has("--rate") || parsed.has("--block");
        // Without --rate or --block the patch's own session plays, so the settings must take over
        // its rate and block size in place of the values just read.
        if (!ownSettings) {
            settings.sampleRate = static_cast<int32_t>(audio.settings().sampleRate);
            settings.blockSize = audio.settings().blockSize;
            return play(audio, settings, error);
        }
        // The object reads its rate only when it opens: another rate or
        // block size takes an object of its own, given the pin's wave.
        AudioSettings other;
        other.sampleRate = static_cast<float>(settings.sampleRate);
        other.blockSize = settings.blockSize;
        // Uses the library that is already loaded, and lives only until this render returns. The
        // patch's own session is not played or changed by it.
        const std::unique_ptr<AudioSession> session =
            AudioSession::create(loaded_.library->entryPoints(), other, error);
        if (session == nullptr) {
            error = "render: " + error;
            return false;
        }
        // A new session knows nothing of the script so far, so the current wave text has to be
        // handed over before it plays.
        session->setText(patch_.audioShapePin(), patch_.shapeText());
        return play(*session, settings, error);
    }

    bool play(AudioSession& session, const RenderSettings& settings, std::string& error) {
        RenderResult result;
        if (!renderAudio(session, settings, result, error)) {
            error = "render: " + error;
            return false;
        }
        // Clipping is reported even when quiet was asked for.
        if (!settings.quiet || renderClips(result)) {
            printNote(renderSummary(settings, result));
        }
        return true;
    }

    LoadedPatch& loaded_;
    // The order of these three matters: members are initialized as declared, patch_ comes from
    // loaded and editor_ from patch_.
    Patch& patch_;
    EditorSession& editor_;
    const ProgramContext& context_;
    int32_t scale_;
    bool quiet_;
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
    std::string modulePath;
    EditorDirectory editorDirectory;
    std::string error;
    // The 1 stands for the SCRIPT: with two positionals the first is the MODULE, with one the
    // default module is used.
    if (!readModulePath(arguments, 1, context, modulePath, error) ||
        !readWholeOption(arguments, "--scale", 1, kMaxPngScale, scale, error) ||
        !readEditorDirectory(arguments, editorDirectory, error)) {
        printError("play: " + error);
        return kExitUsage;
    }
    LineReader script;
    // The script is the last positional, with or without a MODULE before it. It is opened before
    // the module, so a wrong script name fails without loading one.
    if (!script.open(arguments.positionals.back(), error)) {
        return fail(error);
    }
    LoadedPatch loaded;
    if (!loaded.open(modulePath, AudioSettings(), editorDirectory, error)) {
        return fail(error);
    }
    // One player serves the whole script; a new one for each line would forget where the pointer
    // is.
    ScriptPlayer player(loaded, context, scale, arguments.has("--quiet"));
    std::string line;
    while (script.next(line, error)) {
        const std::string where =
            script.shownName() + " line " + std::to_string(script.lineNumber());
        PlayAction action;
        std::string warning;
        if (!parsePlayLine(line, action, error) || !player.run(action, warning, error)) {
            return fail(where + ": " + error);
        }
        if (!warning.empty()) {
            printError("play: " + where + ": " + warning);
        }
    }
    // next returns false both at the end of the script and on a read error; only the latter leaves
    // a message.
    if (!error.empty()) {
        return fail(error);
    }
    return kExitSuccess;
}

}  // namespace corvane::host
