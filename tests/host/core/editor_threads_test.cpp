// Editors on threads of their own, as a host with one window thread per panel
// runs them: the host answers each request from the state of the record it
// arrives under, so a request that one editor makes under another's record
// reads or sets the wrong panel's pin.
#include <corvane/editor_host_record.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/module_library.h"
#include "support/scratch_directory.h"

namespace {

using corvane::host::ModuleLibrary;

constexpr int kEditors = 2;
constexpr int kRounds = 50000;
constexpr int32_t kBarX = 143;  // bar 30 of a 150-pixel view
constexpr int32_t kBarY = 50;

// One panel's window: the pin it shows and the thread that owns it.
struct Window {
    std::atomic<EditorHostRecord*> record{nullptr};
    std::thread::id owner;
    std::string pinText;
    bool captured = false;
    std::atomic<int64_t> strayRequests{0};  // made on another thread under this record
};

Window windows[kEditors];

Window* windowOf(void* record) {
    for (Window& window : windows) {
        if (window.record.load() == record) {
            return &window;
        }
    }
    return nullptr;
}

CorvaneWord routeByRecord(void* record, int32_t request, CorvaneWord, int32_t, void* c, float) {
    Window* window = windowOf(record);
    if (window == nullptr) {
        return 0;  // the size requests inside makeModule, before the record is known
    }
    if (std::this_thread::get_id() != window->owner) {
        ++window->strayRequests;  // the owner's thread never touches this counter
        return 0;
    }
    switch (request) {
        case kEditorRequestSetPinText:
            window->pinText = c != nullptr ? static_cast<const char*>(c) : "";
            return 1;
        case kEditorRequestGetPinText:
            return reinterpret_cast<CorvaneWord>(window->pinText.c_str());
        case kEditorRequestCapture:
            window->captured = true;
            return 0;
        case kEditorRequestRelease:
            window->captured = false;
            return 0;
        case kEditorRequestIsCaptured:
            return window->captured ? 1 : 0;
        default:
            return 0;
    }
}

// A wave whose fundamental tells the editors apart.
std::string waveOf(int editor) {
    std::string text = editor % 2 == 0 ? "(-4.5,4.0)" : "(-4.5,-4.0)";
    for (int pair = 1; pair < 31; ++pair) {
        char next[16];
        std::snprintf(next, sizeof next, "(%.1f,0)", -4.5 + 0.3 * pair);
        text += next;
    }
    return text;
}

CorvaneWord dispatch(EditorHostRecord* record, int32_t opcode, CorvaneWord a = 0, int32_t b = 0,
                     void* c = nullptr) {
    return record->dispatcher(record, opcode, a, b, c, 0.0f);
}

class EditorThreads : public corvane::testing::ScratchDirectoryTest {};

TEST_F(EditorThreads, EachEditorAsksUnderItsOwnRecord) {
    std::string error;
    const std::unique_ptr<ModuleLibrary> library = ModuleLibrary::open(CORVANE_MODULE_PATH, error);
    ASSERT_NE(library, nullptr) << error;
    const MakeModuleFunction makeModule = library->entryPoints().makeModule;

    std::atomic<int> ready{0};
    std::string lastText[kEditors];
    std::vector<std::thread> threads;
    for (int editor = 0; editor < kEditors; ++editor) {
        threads.emplace_back([&, editor] {
            Window& window = windows[editor];
            window.owner = std::this_thread::get_id();
            window.pinText = waveOf(editor);
            auto* record = static_cast<EditorHostRecord*>(makeModule(0, 2, routeByRecord, 0));
            window.record = record;
            ++ready;
            while (ready.load() < kEditors) {
                std::this_thread::yield();
            }
            dispatch(record, kEditorOpen, 1);
            ViewRecord view{150, 100, 0};
            const auto ownWaveAndDrag = [&] {
                window.pinText = waveOf(editor);
                dispatch(record, kEditorPinChanged, 0);
                // A drag on the last bar sends the panel's levels back.
                dispatch(record, kEditorMouseDown, kBarX, kBarY, &view);
                dispatch(record, kEditorMouseUp, kBarX, kBarY, &view);
            };
            for (int round = 0; round < kRounds; ++round) {
                // An empty pin is read and answered with the default wave:
                // two pin requests and little else.
                window.pinText.clear();
                dispatch(record, kEditorPinChanged, 0);
                if (round % 64 == 0) {
                    ownWaveAndDrag();
                }
            }
            ownWaveAndDrag();
            lastText[editor] = window.pinText;
            dispatch(record, kEditorClose);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int editor = 0; editor < kEditors; ++editor) {
        SCOPED_TRACE(editor);
        EXPECT_EQ(windows[editor].strayRequests, 0);
        // The drag after its own wave sent that wave's fundamental.
        EXPECT_EQ(lastText[editor].compare(0, 10, waveOf(editor).substr(0, 10)), 0)
            << lastText[editor].substr(0, 40);
    }
}

}  // namespace
