// Checks of the editor object: lifecycles, random mouse sequences with
// paints into guarded surfaces, hostile pin texts, and the pop-up menus.
#include <climits>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/scratch_directory.h"
#include "validate/check.h"
#include "validate/editor_rig.h"
#include "validate/hostile_values.h"
#include "validate/random_lifecycle.h"

namespace corvane::validate {
namespace {

// Drives editor objects through random host behaviour and judges the result after every step.
// runEditorMix builds four rigs one after another and hands them to playEditor, which opens the
// editor, picks an action by a roll and ends the step in paintAndInspect. That is where faults
// noted by the rig turn into a failure on the context. The lifecycle check leaves the making and
// closing of rigs to runRandomLifecycle, while the close check replays fixed gestures on a fresh
// rig per round. A false return means the failure is already on the context, so callers just stop.
constexpr int32_t kLargestView = 4096;            // pixels each way
constexpr int64_t kLargestSurfaceArea = 1 << 20;  // pixels painted per step at most

// Switches on the optional actions of playEditor. With both off, rolls 82 to 99 fall through to a
// bare kEditorPinChanged.
struct EditorMix {
    bool hostTexts = false;
    bool menus = false;
};

// Picks a position for an extent: 70 in 100 lie in or within two pixels of it (for 150, from -2 to
// 152), 20 lie within 5000 of zero, and 10 sit at the ends of the 32-bit range, where sums and
// differences overflow easily.
int32_t coordinate(Random& random, int32_t extent) {
    const int64_t roll = random.between(0, 99);
    if (roll < 70) {
        return static_cast<int32_t>(random.between(-2, static_cast<int64_t>(extent) + 2));
    }
    if (roll < 90) {
        return static_cast<int32_t>(random.between(-5000, 5000));
    }
    // The last entry is drawn whichever one is picked, so this path uses the same number of draws
    // for all five.
    const int32_t extremes[] = {INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1,
                                static_cast<int32_t>(random.bits32())};
    return extremes[random.between(0, 4)];
}

// Four in ten calls give 150x100, four give up to 400x300 and two give up to 4096 each way. Zero
// is a possible width or height in the drawn sizes.
void randomView(Random& random, EditorRig& rig) {
    const int64_t roll = random.between(0, 9);
    if (roll < 4) {
        rig.setViewSize(150, 100);
    } else if (roll < 8) {
        // The width has its own statement because C++ leaves the order of argument evaluation
        // open; with both draws in one call, the compiler would choose which becomes the width.
        const auto width = static_cast<int32_t>(random.between(0, 400));
        rig.setViewSize(width, static_cast<int32_t>(random.between(0, 300)));
    } else {
        const auto width = static_cast<int32_t>(random.between(0, kLargestView));
        rig.setViewSize(width, static_cast<int32_t>(random.between(0, kLargestView)));
    }
}

// Paints once, then looks at everything the rig has gathered since it was made. The surface may
// differ from the view on purpose, so the module has to respect the surface's own bounds.
bool paintAndInspect(CheckContext& context, EditorRig& rig, Random& random) {
    int32_t width = rig.view().width;
    int32_t height = rig.view().height;
    // A 4096x4096 view has 16777216 pixels against a limit of 1048576, so it gets a surface of at
    // most 600x400. The view itself keeps its size.
    if (random.perMille(300) ||
        static_cast<int64_t>(width) * static_cast<int64_t>(height) > kLargestSurfaceArea) {
        width = static_cast<int32_t>(random.between(0, 600));
        height = static_cast<int32_t>(random.between(0, 400));
    }
    const int32_t padding = random.perMille(500) ? 0 : static_cast<int32_t>(random.between(1, 7));
    if (!rig.paint(width, height, padding)) {
        return context.fail(rig.problem());
    }
    // The paint went well, but callbacks can only store a problem, such as a malformed menu, so
    // one left by the action before the paint is picked up here.
    if (!rig.problem().empty()) {
        return context.fail(rig.problem());
    }
    if (rig.sawNullText()) {
        return context.fail("the editor set a null text on the pin");
    }
    std::string why;
    // Only a text the editor set last is judged. After hostSetsText the pin holds the host's own
    // hostile text, which says nothing about the module.
    if (rig.textFromEditor() && !isFiniteWaveText(rig.pinText(), why)) {
        return context.fail("the editor's pin text is not 31 finite pairs: " + why + ": \"" +
                            rig.pinText().substr(0, 120) + "\"");
    }
    return true;
}

// Nine presses in ten land on one of three buttons. The rest fall anywhere from 0 to 160, which
// takes in the gaps at 37 and 75 and the space past the last button.
void pressInMenuStrip(Random& random, EditorRig& rig) {
    const int32_t buttons[][2] = {{1, 36}, {38, 74}, {76, 111}};
    const auto& button = buttons[random.between(0, 2)];
    const int32_t x = random.perMille(900)
                          ? static_cast<int32_t>(random.between(button[0], button[1]))
                          : static_cast<int32_t>(random.between(0, 160));
    rig.mouse(kEditorMouseDown, x, static_cast<int32_t>(random.between(0, 11)),
              static_cast<int32_t>(random.bits32()));
}

// Each action puts its step mark down before the call, so a crash or hang report names the action
// that was under way.
bool playEditor(CheckContext& context, EditorRig& rig, Random& random, const EditorMix& mix,
                int64_t steps) {
    context.step("open", 0);
    rig.open();
    // This paint shows the freshly opened state before any input has changed it.
    if (!paintAndInspect(context, rig, random)) {
        return false;
    }
    for (int64_t step = 0; step < steps; ++step) {
        const int64_t roll = random.between(0, 99);
        if (roll < 25) {
            context.step("press", step);
            rig.mouse(kEditorMouseDown, coordinate(random, rig.view().width),
                      coordinate(random, rig.view().height), static_cast<int32_t>(random.bits32()));
        } else if (roll < 55) {
            context.step("move", step);
            rig.mouse(kEditorMouseMove, coordinate(random, rig.view().width),
                      coordinate(random, rig.view().height), static_cast<int32_t>(random.bits32()));
        } else if (roll < 70) {
            context.step("release", step);
            rig.mouse(kEditorMouseUp, coordinate(random, rig.view().width),
                      coordinate(random, rig.view().height), static_cast<int32_t>(random.bits32()));
        } else if (roll < 77) {
            context.step("view size", step);
            randomView(random, rig);
        } else if (roll < 82) {
            context.step("host capture answers", step);
            // Both answers stay in force until a later roll lands here, so they affect the
            // presses, moves and releases in between.
            rig.setHonourCapture(random.perMille(800));
            rig.setEchoInsideSet(random.perMille(600));
        } else if (roll < 90 && mix.hostTexts) {
            // Half the texts come from the general set, which may yield a null one; the other half
            // always carry extreme numbers. Without hostTexts, rolls 82 to 89 go on to the
            // branches below.
            const HostileText text =
                random.perMille(500)
                    ? hostileText(random)
                    : HostileText{TextKind::extremeNumbers, false, extremeWaveText(random)};
            context.step(textKindName(text.kind), step, static_cast<int64_t>(text.text.size()));
            rig.hostSetsText(text.isNull ? nullptr : &text.text);
        } else if (mix.menus) {
            context.step("menu", step);
            // One press in twenty finds no window to show a menu on.
            rig.setWindowAvailable(random.perMille(950));
            pressInMenuStrip(random, rig);
        } else {
            context.step("pin change", step);
            // Reports a change although the stored text stays as it was, with pin numbers from -3
            // to 10.
            rig.dispatch(kEditorPinChanged, static_cast<CorvaneWord>(random.between(-3, 10)));
        }
        context.step("paint", step);
        if (!paintAndInspect(context, rig, random)) {
            return false;
        }
        context.count();
    }
    return true;
}

// Grayed and foreign ids are left out for real menus, since mouseDownOnRealMenus adds nothing to
// those counts.
std::string describeMenus(const EditorRig& rig) {
    const MenuTally& menus = rig.menus;
    std::string text = std::to_string(menus.shown) + " menus: " + std::to_string(menus.chosen) +
                       " chosen, " + std::to_string(menus.dismissed) + " dismissed";
    if (rig.menusOffered()) {
        return text + ", " + std::to_string(menus.grayed) + " grayed, " +
               std::to_string(menus.foreign) + " foreign ids";
    }
    return text + " with Escape, " + std::to_string(menus.clickedOutside) + " by a click outside";
}

// Splits the steps over four objects: 3000 become 751 for each, or 76 in quick mode. The added one
// keeps at least one step per object when the division gives zero.
void runEditorMix(CheckContext& context, const EditorMix& mix, int64_t fullSteps,
                  const char* tried) {
    context.tried(tried);
    host::ScratchDirectory directory("editor");
    Random& random = context.random();
    constexpr int64_t kObjects = 4;
    int64_t menusShown = 0;
    for (int64_t object = 0; object < kObjects; ++object) {
        EditorRig rig(context.makeModule(), random);
        if (!rig.made()) {
            context.fail(rig.problem());
            return;
        }
        std::string why;
        // This has to come before playing, because the rig sends presses to the real menus only
        // once it holds them.
        if (mix.menus && !rig.menusOffered() && !rig.answerRealMenus(why)) {
            context.fail(why);
            return;
        }
        if (!playEditor(context, rig, random, mix, context.repetitions(fullSteps) / kObjects + 1)) {
            return;
        }
        if (mix.menus) {
            menusShown += rig.menus.shown;
            context.note(describeMenus(rig));
        }
    }
    // Without this, a module that ignored its menu buttons would pass with no menu tested.
    if (mix.menus && menusShown == 0) {
        context.fail("no menu was shown for any press on the menu buttons");
        return;
    }
#ifdef _WIN32
    context.note("paints on a GDI memory DC: guard zones not checked on this build");
#endif
}

// Three in ten objects stay unopened, so painting is also tried on an editor that never got its
// open call. A null rig from the maker means the failure is already noted.
void checkEditorLifecycle(CheckContext& context) {
    context.tried("make, open, paint and close editor objects in random order, up to 64 alive");
    host::ScratchDirectory directory("editor-lifecycle");
    Random& random = context.random();
    runRandomLifecycle<EditorRig>(
        context, context.repetitions(4000), "kEditorClose",
        [&](int64_t step) -> std::unique_ptr<EditorRig> {
            auto rig = std::make_unique<EditorRig>(context.makeModule(), random);
            if (!rig->made()) {
                context.fail(rig->problem());
                return nullptr;
            }
            if (random.perMille(700)) {
                context.step("open", step);
                rig->open();
            }
            return rig;
        },
        [&](EditorRig& rig, int64_t step) {
            context.step("paint", step);
            return paintAndInspect(context, rig, random);
        });
}

void checkMouse(CheckContext& context) {
    runEditorMix(
        context, EditorMix{}, 3000,
        "press, move and release anywhere, views 0x0 to 4096x4096, guarded paint after each");
}

void checkPinLevels(CheckContext& context) {
    runEditorMix(context, EditorMix{true, false}, 3000,
                 "host pin texts with levels far outside 0..100 between mouse steps and paints");
}

void checkMenus(CheckContext& context) {
    // The probe rig only tells which way menus are answered. Its own generator leaves the
    // context's random sequence untouched for the real run.
    Random probe(0);
    EditorRig rig(context.makeModule(), probe);
    if (rig.menusOffered()) {
        runEditorMix(context, EditorMix{true, true}, 3000,
                     "menu clicks answered with offered, grayed and foreign ids and dismissals");
        return;
    }
    runEditorMix(context, EditorMix{true, true}, 3000,
                 "menu clicks on the module's real pop-up menus answered with offered items "
                 "(through the submenus by the arrow keys), Escape and clicks outside; grayed "
                 "and foreign ids cannot be forced on real menus");
}

// Where the host closes the editor from inside one of its calls.
struct CloseScenario {
    const char* label;
    int32_t request;  // or EditorRig::kCloseInMenu
};

constexpr CloseScenario kCloseScenarios[] = {
    {"close inside kEditorRequestGetPinText of a pin change", kEditorRequestGetPinText},
    {"close inside kEditorRequestSetPinText at the end of a drag", kEditorRequestSetPinText},
    {"close inside kEditorRequestIsCaptured of a move", kEditorRequestIsCaptured},
    {"close inside the tracked menu", EditorRig::kCloseInMenu},
};

constexpr int32_t kLastBarX = 143;  // bar 30 of a 150-pixel view
// These positions suit the view the rig starts with, which checkCloseInsideCall does not resize.
constexpr int32_t kBarRow = 50;
constexpr int32_t kEditButtonX = 50;
constexpr int32_t kMenuRow = 5;
constexpr int32_t kResetAllId = 500;

// Takes a new rig for each round, since a closed editor cannot serve the next one. The loop also
// ends once a failure is noted.
void checkCloseInsideCall(CheckContext& context) {
    context.tried(
        "kEditorClose from inside kEditorRequestSetPinText, kEditorRequestGetPinText, "
        "kEditorRequestIsCaptured and the tracked menu: no request after it, no command run");
    host::ScratchDirectory directory("editor-close");
    Random& random = context.random();
    const int64_t rounds = context.repetitions(200);
    bool menusSkipped = false;
    for (int64_t round = 0; round < rounds && !context.failed(); ++round) {
        const CloseScenario& scenario =
            kCloseScenarios[random.between(0, std::size(kCloseScenarios) - 1)];
        EditorRig rig(context.makeModule(), random);
        if (!rig.made()) {
            context.fail(rig.problem());
            return;
        }
        if (scenario.request == EditorRig::kCloseInMenu && !rig.menusOffered()) {
            menusSkipped = true;
            // The round is dropped without being counted, and the note after the loop tells that
            // this scenario was left out.
            continue;
        }
        context.step(scenario.label, round);
        rig.open();
        // Armed after open, so that a request made during opening cannot set off the close too
        // early.
        rig.closeInside = scenario.request;
        switch (scenario.request) {
            case kEditorRequestGetPinText:
                // Forgets the text and reports a pin change; the close fires when the module asks
                // for the text during that report.
                rig.hostSetsText(nullptr);
                break;
            case kEditorRequestSetPinText:
            case kEditorRequestIsCaptured:
                // One drag serves both requests. The calls after the close still go out, so a late
                // request from any of them shows up in requestsAfterClose.
                rig.mouse(kEditorMouseDown, kLastBarX, kBarRow, 0);
                rig.mouse(kEditorMouseMove, kLastBarX, kBarRow + 5, 0);
                rig.mouse(kEditorMouseUp, kLastBarX, kBarRow + 5, 0);
                break;
            default:
                std::error_code error;
                // Removes a leftover file, so that finding it after the press proves this round's
                // command ran. The error_code overloads keep file system errors from throwing.
                std::filesystem::remove("CorvaneTemp.qul", error);
                // The rig closes the editor first and still returns this id, so the module
                // receives a chosen command for an editor that is already closed.
                rig.forcedMenuChoice = kResetAllId;
                rig.mouse(kEditorMouseDown, kEditButtonX, kMenuRow, 0);
                if (std::filesystem::exists("CorvaneTemp.qul", error)) {
                    context.fail("the menu's command ran after the host closed the editor");
                    return;
                }
                break;
        }
        if (!closedInsideCleanly(context, rig.closedInside(), rig.requestsAfterClose(), "module",
                                 scenario.label)) {
            return;
        }
        context.count();
    }
    if (menusSkipped) {
        context.note("the tracked menu not driven on this build");
    }
}

}  // namespace

// Appends to the list and leaves earlier groups in place. The check functions have internal
// linkage, so these entries are the way to reach them from elsewhere.
void addEditorChecks(std::vector<Check>& checks) {
    checks.push_back(
        {"editor-lifecycle", "many editor objects made, opened and closed", checkEditorLifecycle});
    checks.push_back({"editor-mouse", "random mouse sequences and guarded paints", checkMouse});
    checks.push_back({"editor-pin-levels", "hostile pin texts on the editor", checkPinLevels});
    checks.push_back({"editor-menus", "random menu choices", checkMenus});
    checks.push_back({"editor-close-inside-call", "the host closes the editor inside its calls",
                      checkCloseInsideCall});
}

}  // namespace corvane::validate
