// The UI binary in a test host of ours on a virtual display of the test's
// own: its picture against corvane-host panel, real pointer and key events
// on the panel and its pop-up menus, and the wave messages it writes and
// takes.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <thread>

#include "core/child_process.h"
#include "core/editor_session.h"
#include "core/module_library.h"
#include "core/panel_menus.h"
#include "core/product_pins.h"
#include "core/scratch_directory.h"
#include "lv2/plugin_names.h"
#include "lv2/ui/menu_layout.h"
#include "ui_test_host.h"
#include "virtual_display.h"

namespace corvane::lv2test {
namespace {

namespace fs = std::filesystem;
using host::milliseconds;

constexpr int32_t kShapePin = host::ProductPins::kEditorShapePin;
constexpr int kDefaultScale = 4;
const milliseconds kTimeout(5000);
const milliseconds kPoll(10);
// A point of the screen outside the host's window and any menu.
constexpr int kOutsideX = VirtualDisplay::kWidth - 20;
constexpr int kOutsideY = VirtualDisplay::kHeight - 20;
// Panel pixels: the third bar (harmonic 3) from its rest to level 20, which
// reads 3 in the wave text.
constexpr int kThirdBarColumn = 18;
constexpr int kBarRest = 50;
constexpr int kBarTarget = 20;
constexpr int kBarStep = 5;

int ignoreXErrors(Display*, XErrorEvent*) {
    // A window that went between a query and the next request of the test.
    return 0;
}

bool readPng(const std::string& path, host::PanelImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
        return false;
    }
    image.width = static_cast<int32_t>(png.width);
    image.height = static_cast<int32_t>(png.height);
    image.pixels.clear();
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        image.pixels.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 |
                               bytes[i + 2]);
    }
    return true;
}

// The panel as corvane-host paints it at a scale, with the wave text set on
// its pin first or with the editor's own.
host::PanelImage expectedPanel(const fs::path& directory, int scale, const std::string& wave) {
    const std::string file = (directory / ("panel-" + std::to_string(scale) + ".png")).string();
    std::vector<std::string> command = {CORVANE_HOST_PATH,
                                        "panel",
                                        CORVANE_MODULE_PATH,
                                        "-o",
                                        file,
                                        "--scale",
                                        std::to_string(scale),
                                        "--quiet",
                                        "--editor-dir",
                                        directory.string()};
    if (!wave.empty()) {
        command.insert(command.end(), {"--wave", wave});
    }
    host::ChildSettings settings;
    settings.errorFile = (directory / "corvane-host.log").string();
    host::PanelImage image;
    if (host::runToEnd(command, settings, kTimeout) == 0) {
        readPng(file, image);
    }
    return image;
}

// The module's own editor, made as the UI makes it, for the texts and menus
// the UI must reproduce.
class ModuleEditor final : private host::EditorPinListener {
  public:
    ModuleEditor() {
        std::string error;
        library_ = host::ModuleLibrary::open(CORVANE_MODULE_PATH, error);
        if (library_ != nullptr) {
            editor_ = host::EditorSession::create(library_->entryPoints(), error);
        }
        if (editor_ != nullptr) {
            editor_->storePinText(kShapePin, "");
            editor_->open();
            editor_->setPinListener(this);
        }
    }
    ~ModuleEditor() { editor_.reset(); }
    ModuleEditor(const ModuleEditor&) = delete;
    ModuleEditor& operator=(const ModuleEditor&) = delete;

    bool ready() const { return editor_ != nullptr; }
    host::EditorSession& editor() { return *editor_; }
    // The texts the editor set since it opened.
    const std::vector<std::string>& texts() const { return texts_; }

    host::MenuCopy menu(const host::MenuButton& button) {
        const host::TrackedMenu* tracked =
            host::clickMenuButton(*editor_, button, [](const host::MenuCopy&) { return 0; });
        return tracked != nullptr ? tracked->items : host::MenuCopy();
    }

  private:
    void editorSetPinText(int32_t pin, const std::string& text) override {
        if (pin == kShapePin) {
            texts_.push_back(text);
        }
    }

    std::unique_ptr<host::ModuleLibrary> library_;
    std::unique_ptr<host::EditorSession> editor_;
    std::vector<std::string> texts_;
};

const host::MenuButton& button(std::string_view caption) {
    for (const host::MenuButton& candidate : host::kMenuButtons) {
        if (candidate.caption == caption) {
            return candidate;
        }
    }
    return host::kMenuButtons[0];
}

class Lv2UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.ready());
        XSetErrorHandler(ignoreXErrors);
        // The editor's files go to the state directory, here one of the test's own.
        setenv("XDG_STATE_HOME", scratch.path().c_str(), 1);
        std::string error;
        ASSERT_TRUE(screen.start((scratch.path() / "xvfb.log").string(), error)) << error;
        // A bundle of the test's own: the UI binary and the module file it
        // loads beside it.
        bundle = scratch.path() / lv2::kBundleName;
        fs::create_directories(bundle);
        fs::copy_file(CORVANE_UI_BINARY, bundle / lv2::kUiBinary);
        fs::copy_file(CORVANE_MODULE_PATH, bundle / lv2::kModuleFile);
        host = std::make_unique<UiTestHost>(screen.display());
        ASSERT_TRUE(host->load(bundle.string(), error)) << error;
    }

    void TearDown() override { host.reset(); }

    void instantiate(const UiOptions& options = UiOptions()) {
        std::string error;
        ASSERT_TRUE(host->instantiate(options, error)) << error;
    }

    // Idles the UI until its window shows the picture, or the time is up;
    // the last picture.
    host::PanelImage idleUntilShown(const host::PanelImage& expected) {
        host::PanelImage shown;
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        do {
            host->idle();
            XSync(screen.display(), False);
            shown = screen.picture(host->widget(), expected.width, expected.height);
            if (shown.pixels == expected.pixels) {
                break;
            }
            std::this_thread::sleep_for(kPoll);
        } while (std::chrono::steady_clock::now() < deadline);
        return shown;
    }

    // Idles until the UI has written `count` messages, or the time is up.
    void idleUntilWritten(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        while (host->writes().size() < count && std::chrono::steady_clock::now() < deadline) {
            host->idle();
            std::this_thread::sleep_for(kPoll);
        }
    }

    // A few idle rounds: the events sent so far are read.
    void settle() {
        for (int round = 0; round < 5; ++round) {
            XSync(screen.display(), False);
            host->idle();
            std::this_thread::sleep_for(kPoll);
        }
    }

    std::vector<std::string> textsWritten(std::size_t from = 0) {
        std::vector<std::string> texts;
        for (std::size_t i = from; i < host->writes().size(); ++i) {
            const std::optional<std::string> text = waveSetText(host->writes()[i], host->map());
            EXPECT_TRUE(text.has_value()) << "write " << i << " is no patch:Set of the wave";
            texts.push_back(text.value_or(""));
        }
        return texts;
    }

    // A panel pixel's centre on the screen.
    void panelOnScreen(int x, int y, int& screenX, int& screenY, int scale = kDefaultScale) {
        screen.toScreen(host->widget(), x * scale + scale / 2, y * scale + scale / 2, screenX,
                        screenY);
    }

    bool waitForPopups(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        while (screen.popupWindows().size() != count) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(kPoll);
        }
        return true;
    }

    bool waitForKeyboardGrab() {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        while (!screen.keyboardHeldElsewhere()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(kPoll);
        }
        return true;
    }

    host::ScratchDirectory scratch{"lv2-ui-test"};
    VirtualDisplay screen;
    fs::path bundle;
    std::unique_ptr<UiTestHost> host;
};

struct PictureCase {
    const char* name;
    float scaleFactor;  // the host's option; 0 for none
    int resizeWidth;    // the host resizes the UI to this; 0 leaves it
    int resizeHeight;
    const char* dspWave;  // the preset whose text the DSP sends; "" for none
    int scale;            // the panel's scale that results
};

// Named in the test's name already; gtest prints them by name too.
void PrintTo(const PictureCase& sample, std::ostream* out) {
    *out << sample.name;
}

const PictureCase kPictureCases[] = {
    {"DefaultScale", 0.0f, 0, 0, "", 4},
    {"HostScaleFactor", 2.0f, 0, 0, "", 2},
    {"ScaleFactorRounded", 2.6f, 0, 0, "", 3},
    {"HostResizesToTheLargestScaleThatFits", 0.0f, 320, 250, "", 2},
    {"DspWaveShows", 0.0f, 0, 0, "Saw 1", 4},
};

class Lv2UiPictureTest : public Lv2UiTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Lv2UiPictureTest, ThePanelAreaEqualsCorvaneHostPanelAndCleanupLeavesNoWindow) {
    const PictureCase& sample = GetParam();
    UiOptions options;
    options.scaleFactor = sample.scaleFactor;
    instantiate(options);
    const int first = sample.scaleFactor > 0.0f ? static_cast<int>(std::lround(sample.scaleFactor))
                                                : kDefaultScale;
    EXPECT_EQ(host->toldWidth(), host::EditorSession::kDefaultWidth * first);
    EXPECT_EQ(host->toldHeight(), host::EditorSession::kDefaultHeight * first);
    if (sample.resizeWidth > 0) {
        EXPECT_EQ(host->resize(sample.resizeWidth, sample.resizeHeight), 0);
    }
    std::string wave;
    if (*sample.dspWave != '\0') {
        ModuleEditor module;
        ASSERT_TRUE(module.ready());
        std::string error;
        ASSERT_TRUE(host::loadPreset(module.editor(), sample.dspWave, error)) << error;
        wave = module.editor().pinText(kShapePin);
        host->portEvent(lv2::kNotifyPort, waveSet(wave, host->map()));
    }

    const host::PanelImage expected = expectedPanel(scratch.path(), sample.scale, wave);
    ASSERT_GT(expected.width, 0) << "corvane-host panel wrote no picture";
    const host::PanelImage shown = idleUntilShown(expected);
    ASSERT_EQ(shown.width, expected.width);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
        differing += shown.pixels[i] != expected.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "pixels of the panel's area differ";

    // The UI asked for the DSP's wave once and sent nothing else: neither the
    // default the editor writes on opening nor the DSP's own wave back.
    ASSERT_EQ(host->writes().size(), 1u);
    EXPECT_TRUE(isWaveGet(host->writes()[0], host->map()));

    host->cleanup();
    XSync(screen.display(), False);
    EXPECT_TRUE(screen.children(host->parent()).empty()) << "the UI's window is left";
    EXPECT_TRUE(screen.popupWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Lv2UiPictureTest, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lv2UiTest, ADragAcrossTheThirdBarWritesTheChangedWave) {
    const fs::path working = fs::current_path();
    instantiate();
    settle();
    // The editor made its saved-wave file in the state directory, and the
    // host's current directory is its own again.
    EXPECT_TRUE(fs::exists(scratch.path() / "corvane" / "Corvane.qul"));
    EXPECT_FALSE(fs::exists(working / "Corvane.qul"));
    EXPECT_EQ(fs::current_path(), working);
    ModuleEditor module;
    ASSERT_TRUE(module.ready());
    const std::string before = module.editor().pinText(kShapePin);
    const std::size_t written = host->writes().size();

    int x = 0;
    int y = 0;
    panelOnScreen(kThirdBarColumn, kBarRest, x, y);
    screen.moveTo(x, y);
    screen.press();
    for (int row = kBarRest - kBarStep; row >= kBarTarget; row -= kBarStep) {
        panelOnScreen(kThirdBarColumn, row, x, y);
        screen.moveTo(x, y);
    }
    screen.release();
    idleUntilWritten(written + 1);
    settle();

    const std::vector<std::string> texts = textsWritten(written);
    ASSERT_FALSE(texts.empty()) << "the drag wrote no patch:Set";
    EXPECT_NE(texts.back(), before);
    EXPECT_NE(texts.back().find(")(-3.9,3.0)("), std::string::npos) << texts.back();
}

TEST_F(Lv2UiTest, AnEmptyWaveFromTheDspIsAnsweredWithTheEditorsDefault) {
    instantiate();
    settle();
    ModuleEditor module;
    ASSERT_TRUE(module.ready());
    const std::size_t written = host->writes().size();
    // A fresh instance plays no wave until it is given one.
    host->portEvent(lv2::kNotifyPort, waveSet("", host->map()));
    settle();
    const std::vector<std::string> texts = textsWritten(written);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], module.editor().pinText(kShapePin));
    EXPECT_FALSE(texts[0].empty());
}

// One thing a user does with an open menu.
struct MenuStep {
    enum Kind { kClickItem, kHoverItem, kKey, kClickOutside } kind;
    const char* item = "";  // the caption, for the item steps
    unsigned long keysym = 0;
};

struct MenuCase {
    const char* name;
    const char* button;
    std::vector<MenuStep> steps;
    // The path whose choice the module's own editor is given for the texts
    // expected; "" for none written.
    const char* path;
};

void PrintTo(const MenuCase& sample, std::ostream* out) {
    *out << sample.name;
}

const MenuCase kMenuCases[] = {
    {"SawOneByClicks", "Wave", {{MenuStep::kClickItem, "Saw 1"}}, "Wave/Saw 1"},
    {"SubmenuByPointer",
     "Wave",
     {{MenuStep::kHoverItem, "Digital"}, {MenuStep::kClickItem, "Digital 3"}},
     "Wave/Digital/Digital 3"},
    {"EditHarmonicsInvertAll",
     "Edit",
     {{MenuStep::kHoverItem, "Harmonics"}, {MenuStep::kClickItem, "Invert All"}},
     "Edit/Harmonics/Invert All"},
    {"ArrowsIntoASubmenuAndReturn",
     "Wave",
     {{MenuStep::kKey, "", XK_Down},
      {MenuStep::kKey, "", XK_Right},
      {MenuStep::kKey, "", XK_Down},
      {MenuStep::kKey, "", XK_Down},
      {MenuStep::kKey, "", XK_Return}},
     "Wave/Digital/Digital 3"},
    {"LeftClosesTheSubmenu",
     "Wave",
     {{MenuStep::kKey, "", XK_Down},
      {MenuStep::kKey, "", XK_Right},
      {MenuStep::kKey, "", XK_Left},
      {MenuStep::kKey, "", XK_Down},
      {MenuStep::kKey, "", XK_Return}},
     "Wave/Sine"},
    {"UpWrapsAndAGrayedItemIsNotChosen",
     "Wave",
     {{MenuStep::kKey, "", XK_Up},
      {MenuStep::kKey, "", XK_Return},
      {MenuStep::kKey, "", XK_Up},
      {MenuStep::kKey, "", XK_Return}},
     "Wave/Pulse"},
    {"EscapeDismisses", "Wave", {{MenuStep::kKey, "", XK_Escape}}, ""},
    {"EscapeClosesTheSubmenuThenTheMenu",
     "Wave",
     {{MenuStep::kHoverItem, "Digital"},
      {MenuStep::kKey, "", XK_Escape},
      {MenuStep::kKey, "", XK_Escape}},
     ""},
    {"AClickOutsideDismisses", "Wave", {{MenuStep::kClickOutside}}, ""},
};

// A menu opened by a real click on its button; the UI's idle call runs the
// menu's loop until the menu goes.
class Lv2UiMenuFixture : public Lv2UiTest {
  protected:
    void TearDown() override {
        // A test that fails with the menu open still ends: the user gives up.
        for (int tries = 0;
             tries < 4 && idling.valid() && idling.wait_for(kPoll) != std::future_status::ready;
             ++tries) {
            screen.key(XK_Escape);
            screen.click(kOutsideX, kOutsideY);
            idling.wait_for(kTimeout / 4);
        }
        Lv2UiTest::TearDown();
    }

    void openMenu(const host::MenuButton& shown) {
        int x = 0;
        int y = 0;
        panelOnScreen(shown.x, host::kMenuButtonRow, x, y);
        screen.click(x, y);
        idling = std::async(std::launch::async, [this] { host->idle(); });
        ASSERT_TRUE(waitForPopups(1)) << "no menu came up";
        ASSERT_TRUE(waitForKeyboardGrab()) << "the menu holds no keyboard";
    }

    bool menuClosed() { return idling.wait_for(kTimeout) == std::future_status::ready; }

    // Where an item of the newest menu stands on the screen.
    bool itemOnScreen(const host::MenuCopy& menu, const char* caption, int& x, int& y,
                      std::size_t& index) {
        const std::vector<ScreenBox> popups = screen.popupWindows();
        if (popups.empty()) {
            return false;
        }
        const lv2::MenuLayout layout = lv2::layOutMenu(menu, 0);
        for (index = 0; index < menu.size(); ++index) {
            if (menu[index].text == caption) {
                x = popups.back().x + lv2::MenuLayout::kMarkWidth;
                y = popups.back().y + layout.tops[index] + layout.itemHeight(menu[index]) / 2;
                return true;
            }
        }
        return false;
    }

    std::future<void> idling;
};

class Lv2UiMenuTest : public Lv2UiMenuFixture, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(Lv2UiMenuTest, RealEventsWorkTheMenuAsTheModuleWouldChoose) {
    const MenuCase& sample = GetParam();
    ModuleEditor module;
    ASSERT_TRUE(module.ready());
    const host::MenuButton& shown = button(sample.button);
    host::MenuCopy menu = module.menu(shown);
    ASSERT_FALSE(menu.empty());
    ModuleEditor chooser;
    ASSERT_TRUE(chooser.ready());
    std::string error;
    if (*sample.path != '\0') {
        ASSERT_TRUE(host::chooseMenuPath(chooser.editor(), sample.path, error)) << error;
    }

    instantiate();
    settle();
    const std::size_t written = host->writes().size();
    openMenu(shown);
    if (HasFatalFailure()) {
        return;
    }
    int x = 0;
    int y = 0;
    const host::MenuCopy* level = &menu;
    std::size_t open = 1;
    for (const MenuStep& step : sample.steps) {
        std::size_t index = 0;
        switch (step.kind) {
            case MenuStep::kClickItem:
            case MenuStep::kHoverItem:
                ASSERT_TRUE(itemOnScreen(*level, step.item, x, y, index)) << step.item;
                screen.moveTo(x, y);
                if (step.kind == MenuStep::kClickItem) {
                    screen.press();
                    screen.release();
                } else {
                    ASSERT_TRUE(waitForPopups(++open)) << "no submenu of " << step.item;
                    level = &(*level)[index].submenu;
                }
                break;
            case MenuStep::kKey:
                screen.key(step.keysym);
                break;
            case MenuStep::kClickOutside:
                screen.click(kOutsideX, kOutsideY);
                break;
        }
    }
    ASSERT_TRUE(menuClosed()) << "the menu stayed open";
    settle();
    EXPECT_TRUE(screen.popupWindows().empty()) << "a menu window is left";
    EXPECT_EQ(textsWritten(written), chooser.texts());
}

INSTANTIATE_TEST_SUITE_P(Cases, Lv2UiMenuTest, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What is drawn in one row of a menu between two columns: pixels unlike the
// row's own background, and of those the dark ones of enabled text and marks.
struct RowInk {
    int drawn = 0;
    int dark = 0;
};

RowInk rowInk(const host::PanelImage& picture, const host::MenuCopy& items, std::size_t index,
              int from, int to) {
    const lv2::MenuLayout layout = lv2::layOutMenu(items, 0);
    const int top = layout.tops[index];
    const uint32_t background = picture.at(lv2::MenuLayout::kBorder, top);
    constexpr uint32_t kDarkest = 0x40;  // per channel
    RowInk ink;
    for (int y = top; y < top + layout.itemHeight(items[index]); ++y) {
        for (int x = from; x < to; ++x) {
            const uint32_t pixel = picture.at(x, y);
            if (pixel != background) {
                ++ink.drawn;
                const bool dark = (pixel >> 16) < kDarkest && ((pixel >> 8) & 0xFF) < kDarkest &&
                                  (pixel & 0xFF) < kDarkest;
                ink.dark += dark ? 1 : 0;
            }
        }
    }
    return ink;
}

TEST_F(Lv2UiMenuFixture, ItemsShowTheirTextsTheCheckMarkAndTheGrayedOne) {
    ModuleEditor module;
    ASSERT_TRUE(module.ready());
    const host::MenuButton& shown = button("Mode");
    const host::MenuCopy menu = module.menu(shown);
    instantiate();
    settle();
    openMenu(shown);
    if (HasFatalFailure()) {
        return;
    }
    int x = 0;
    int y = 0;
    std::size_t display = 0;
    ASSERT_TRUE(itemOnScreen(menu, "Display", x, y, display));
    screen.moveTo(x, y);
    ASSERT_TRUE(waitForPopups(2)) << "no Display submenu";
    const host::MenuCopy& styles = menu[display].submenu;
    const std::vector<ScreenBox> popups = screen.popupWindows();
    const host::PanelImage top =
        screen.picture(popups.front().window, popups.front().width, popups.front().height);
    const host::PanelImage below =
        screen.picture(popups.back().window, popups.back().width, popups.back().height);
    const int markEnd = lv2::MenuLayout::kMarkWidth;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE(styles[i].text);
        EXPECT_GT(
            rowInk(below, styles, i, markEnd, below.width - lv2::MenuLayout::kArrowWidth).dark, 0)
            << "no text";
        EXPECT_EQ(rowInk(below, styles, i, lv2::MenuLayout::kBorder, markEnd).dark > 0,
                  styles[i].checked())
            << "the check mark";
    }
    for (std::size_t i = 0; i < menu.size(); ++i) {
        if (menu[i].grayed()) {
            SCOPED_TRACE(menu[i].text);
            const RowInk ink = rowInk(top, menu, i, markEnd, top.width);
            EXPECT_GT(ink.drawn, 0) << "no text";
            EXPECT_EQ(ink.dark, 0) << "drawn as an enabled item";
        }
    }
    screen.key(XK_Escape);
    screen.key(XK_Escape);
    EXPECT_TRUE(menuClosed());
}

}  // namespace
}  // namespace corvane::lv2test
