// A host that closes an object (the close opcode) from inside one of the
// object's own calls: while a pop-up menu is tracked, or while it answers a
// request. The close waits until the outermost call returns; nothing runs for
// the closed object afterwards (no command, no publish, no request) and it is
// freed once. The sanitizer build turns any use after the free into a failure.
#include <corvane/audio_host_record.h>
#include <corvane/editor_host_record.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "panel/wave_editor_panel.h"
#include "support/fake_audio_host.h"
#include "support/fake_editor_host.h"
#include "support/oscillator_rig.h"
#include "support/probe_audio_module.h"
#include "support/scratch_directory.h"

#ifndef _WIN32
#include <corvane/portable_surface.h>

#include "support/fake_menu_host.h"
#endif

namespace corvane {
namespace {

using testing::FakeAudioHost;
using testing::FakeEditorHost;

constexpr int32_t kBarX = 143;  // bar 30 of a 150-pixel view
constexpr int32_t kBarY = 50;
constexpr int32_t kEditButtonX = 50;
constexpr int32_t kMenuRow = 5;
constexpr int32_t kResetAll = 500;  // a command that writes the scratch file

// The panel, counting its destructions.
class CountedPanel : public WaveEditorPanel {
  public:
    CountedPanel(HostCallback callback, int& destroyed)
        : WaveEditorPanel(callback, 0), destroyed_(destroyed) {}
    ~CountedPanel() override { ++destroyed_; }

  private:
    int& destroyed_;
};

enum class CloseAt { pinReadAtOpen, pinReadAtChange, pinSetAtDragEnd, menuBeingTracked };

const char* nameOf(CloseAt at) {
    switch (at) {
        case CloseAt::pinReadAtOpen:
            return "the pin-text read at open";
        case CloseAt::pinReadAtChange:
            return "the pin-text read at a pin change";
        case CloseAt::pinSetAtDragEnd:
            return "the pin-text write at the end of a drag";
        case CloseAt::menuBeingTracked:
            return "the tracked menu";
    }
    return "";
}

class EditorClosedInsideACall : public testing::ScratchDirectoryTest,
                                public ::testing::WithParamInterface<CloseAt> {
  protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        panel = new CountedPanel(FakeEditorHost::callback(), destroyed);
        record = panel->hostRecord();
        host.pinText = std::string(defaultWaveText);
    }
    void TearDown() override {
        if (destroyed == 0) {
            dispatch(kEditorClose);
        }
        ScratchDirectoryTest::TearDown();
    }
    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr) {
        return record->dispatcher(record, opcode, a, b, c, 0.0f);
    }
    // The host's close, made from inside a request: the object must still be
    // there when the close returns.
    void closeFromInside() {
        if (closedAt != 0) {
            return;
        }
        EXPECT_EQ(dispatch(kEditorClose), 1);
        EXPECT_EQ(destroyed, 0) << "freed inside its own call";
        // A second close in the same span frees nothing more.
        EXPECT_EQ(dispatch(kEditorClose), 1);
        closedAt = host.calls.size();
    }

    FakeEditorHost host;
    int destroyed = 0;
    CountedPanel* panel = nullptr;
    EditorHostRecord* record = nullptr;
    std::size_t closedAt = 0;  // requests made up to the close
    ViewRecord view{150, 100, 0};
};

TEST_P(EditorClosedInsideACall, WaitsForTheOutermostCallAndFreesOnce) {
    const CloseAt at = GetParam();
    SCOPED_TRACE(nameOf(at));
#ifndef _WIN32
    testing::FakeMenuHost menuHost(host);
    menuHost.outerView[view.window] = 1;
#endif
    if (at != CloseAt::pinReadAtOpen) {
        dispatch(kEditorOpen, 1);
    }
    host.calls.clear();
    switch (at) {
        case CloseAt::pinReadAtOpen:
            host.pinText.clear();  // the open would answer it with the default wave
            host.duringGetPinText = [this] { closeFromInside(); };
            dispatch(kEditorOpen, 1);
            break;
        case CloseAt::pinReadAtChange:
            host.pinText.clear();
            host.duringGetPinText = [this] { closeFromInside(); };
            dispatch(kEditorPinChanged, 0);
            break;
        case CloseAt::pinSetAtDragEnd:
            host.duringSetPinText = [this] { closeFromInside(); };
            host.echoPinChange = true;
            dispatch(kEditorMouseDown, kBarX, kBarY, &view);
            dispatch(kEditorMouseUp, kBarX, kBarY, &view);
            break;
        case CloseAt::menuBeingTracked:
#ifndef _WIN32
        {
            // The window closes the panel while its menu is up, then
            // answers with a command.
            struct ClosingWindow {
                CorvaneWindow record;
                std::function<void()> close;
            };
            ClosingWindow closing{{nullptr, nullptr}, [this] { closeFromInside(); }};
            closing.record.context = &closing;
            closing.record.trackMenu = [](void* context, const CorvaneMenu*, int32_t,
                                          int32_t) -> int32_t {
                static_cast<ClosingWindow*>(context)->close();
                return kResetAll;
            };
            menuHost.windowOf[1] = reinterpret_cast<CorvaneWord>(&closing.record);
            dispatch(kEditorMouseDown, kEditButtonX, kMenuRow, &view);
        }
#endif
        break;
    }
    ASSERT_NE(closedAt, 0u) << "the host never got to close";
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(host.calls.size(), closedAt) << "requests after the close";
    EXPECT_FALSE(exists("CorvaneTemp.qul")) << "a command ran after the close";
}

// On Windows a tracked menu is a real one: RealMenus.AClosedPanelRunsNoCommandAfterItsMenu
// closes the panel inside it under the virtual display.
INSTANTIATE_TEST_SUITE_P(Calls, EditorClosedInsideACall,
                         ::testing::Values(CloseAt::pinReadAtOpen, CloseAt::pinReadAtChange,
                                           CloseAt::pinSetAtDragEnd
#ifndef _WIN32
                                           ,
                                           CloseAt::menuBeingTracked
#endif
                                           ));

// The audio object closed from inside its requests.
TEST(AudioClosedInsideACall, ARequestAtOpenWaitsForTheOpenToReturn) {
    for (const int32_t closingRequest :
         {kAudioRequestProcessChanged, kAudioRequestPinCount, kAudioRequestCurve}) {
        SCOPED_TRACE(closingRequest);
        FakeAudioHost host;
        auto* module = new OscillatorModule(FakeAudioHost::callback, 0);
        AudioHostRecord* record = module->hostRecord();
        host.attach(record);
        std::size_t closedAt = 0;
        host.responder = [&](const testing::RecordedRequest& request) -> CorvaneWord {
            if (request.request == closingRequest && closedAt == 0) {
                EXPECT_EQ(record->dispatcher(record, kAudioClose, 0, 0, nullptr, 0.0f), 1);
                closedAt = host.requests().size();
                // The host may still run a block before the open returns.
                record->processFunction(record->object, 0, 4);
            }
            return request.request == kAudioRequestPinCount ? 5 : 0;
        };
        EXPECT_EQ(record->dispatcher(record, kAudioOpen, 0, 0, nullptr, 0.0f), 0);
        ASSERT_NE(closedAt, 0u);
        EXPECT_EQ(host.requests().size(), closedAt) << "requests after the close";
    }
}

TEST(AudioClosedInsideACall, SilenceClosedInsideTheSilentRequest) {
    testing::OscillatorRig rig;
    rig.open();
    rig.setMute(0);
    AudioHostRecord* const record = rig.record;
    bool closed = false;
    rig.host.responder = [&](const testing::RecordedRequest& request) -> CorvaneWord {
        if (request.request == kAudioRequestSilent && !closed) {
            closed = true;
            EXPECT_EQ(record->dispatcher(record, kAudioClose, 0, 0, nullptr, 0.0f), 1);
        }
        return 0;
    };
    rig.host.clear();
    for (int block = 0; block < 8 && !closed; ++block) {
        rig.process(0, 512);
    }
    ASSERT_TRUE(closed);
    rig.record = nullptr;  // freed as the silence call returned
    ASSERT_EQ(rig.host.requests().size(), 1u);
}

TEST(AudioClosedInsideACall, AnEventClosedInsideItsRequestsIsFreedOnce) {
    testing::OscillatorRig rig;
    rig.open();
    AudioHostRecord* const record = rig.record;
    bool closed = false;
    rig.host.responder = [&](const testing::RecordedRequest& request) -> CorvaneWord {
        if (request.request == kAudioRequestStateValue && !closed) {
            closed = true;
            EXPECT_EQ(record->dispatcher(record, kAudioClose, 0, 0, nullptr, 0.0f), 1);
        }
        return 0;
    };
    rig.host.clear();
    rig.pinStatus(
        OscillatorModule::kSyncPin);  // re-announces the output: state value, then pin state
    ASSERT_TRUE(closed);
    rig.record = nullptr;
    EXPECT_EQ(rig.host.requests().size(), 1u);
}

}  // namespace
}  // namespace corvane
