// The host's editor side against the real module file: the shared "shape"
// pin, the report of the object's own text from inside its request, the
// pointer, the view chain and the painted face.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/patch_fixture.h"
#include "wave/wave_text.h"

namespace corvane::host {
namespace {

// Bar 1 (the second harmonic) covers columns 12 to 14 of a 150-pixel panel.
constexpr int32_t kSecondBarColumn = 13;
constexpr int32_t kMiddleRow = 50;

class HostPatch : public corvane::testing::PatchTest {
  protected:
    EditorSession& editor() { return patch->editor(); }
    // Reads the text that the audio object's pin holds, so a test can compare it with
    // patch->shapeText() and see that a change reached the audio side too.
    const std::string& audioShapeText() {
        return patch->audio().pins()[static_cast<std::size_t>(patch->audioShapePin())].text;
    }

};

TEST_F(HostPatch, TheEditorFillsTheEmptyPinWithItsDefaultWaveForBothObjects) {
    EXPECT_EQ(editor().askedWidth(), 150);
    EXPECT_EQ(editor().askedHeight(), 100);
    const std::vector<int32_t> numbers = editor().requests().numbers();
    ASSERT_GE(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], kEditorRequestSize);
    EXPECT_EQ(numbers[1], kEditorRequestFour);
    EXPECT_EQ(patch->shapeText(), defaultWaveText);
    EXPECT_EQ(audioShapeText(), defaultWaveText);
}

TEST_F(HostPatch, ReportsTheObjectsOwnTextBackWhileItsRequestRuns) {
    editor().mouseDown(kSecondBarColumn, kMiddleRow);
    EXPECT_TRUE(editor().pointerHeld());
    // Drops the requests of the press, so that the log starts with the release and the positions
    // checked below hold.
    editor().requests().clear();
    editor().mouseUp(kSecondBarColumn, kMiddleRow);
    EXPECT_FALSE(editor().pointerHeld());

    // 20, 19, then 6 with the object's re-read (7) inside it, then the repaint.
    const std::vector<HostRequest>& log = editor().requests().entries();
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (const HostRequest& entry : log) {
        // Depth 0 is a request made straight from the dispatched call; depth 1 is one made while
        // the host is still answering another, here the re-read inside the set.
        seen.emplace_back(entry.request, entry.depth);
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {{kEditorRequestIsCaptured, 0},
                                                               {kEditorRequestRelease, 0},
                                                               {kEditorRequestSetPinText, 0},
                                                               {kEditorRequestGetPinText, 1},
                                                               {kEditorRequestRepaint, 0}};
    EXPECT_EQ(seen, expected);
    // The comparison above does not end the test when it fails, so the size is checked again
    // before log[2], the set request, is read.
    ASSERT_EQ(log.size(), expected.size());
    EXPECT_EQ(log[2].text, patch->shapeText());
    EXPECT_EQ(audioShapeText(), log[2].text);
}

TEST_F(HostPatch, AHostSetTextReachesBothObjects) {
    HarmonicLevels saw{};
    const std::string sawText =
        "(-4.5,-3.35)(-4.19,-2.00)(-3.89,-1.33)(-3.59,-1.00)(-3.29,-0.80)(-3.0,-0.66)";
    // The two texts go into the same levels in the order the editor received them. The saw text
    // has only six pairs, so whatever parsing it leaves alone stays equal on both sides.
    parseWaveText(saw, defaultWaveText);
    parseWaveText(saw, sawText);
    patch->setShapeText(sawText);
    EXPECT_EQ(audioShapeText(), sawText);
    EXPECT_TRUE(editor().repaintPending());

    // The editor took the text in: its next release writes the saw's levels.
    editor().paint();
    editor().mouseDown(kSecondBarColumn, kMiddleRow);
    editor().mouseUp(kSecondBarColumn, kMiddleRow);
    // The drag on bar 1 takes its row as the level, so 50 replaces the saw's second value; the
    // exact text match then needs the other levels to be what the editor took from the saw.
    saw[1].level = static_cast<float>(kMiddleRow);
    EXPECT_EQ(patch->shapeText(), formatWaveText(saw));
}

TEST_F(HostPatch, APressBesideTheBarsLeavesThePointerFree) {
    editor().mouseDown(kSecondBarColumn, 95);
    EXPECT_FALSE(editor().pointerHeld());
    // Read after the press and before the release, so the final comparison shows that a release
    // without a held pointer writes nothing.
    const std::string before = patch->shapeText();
    editor().mouseUp(kSecondBarColumn, 95);
    EXPECT_EQ(patch->shapeText(), before);
}

TEST_F(HostPatch, AnswersTheViewChainAndTheScreenPoint) {
    constexpr CorvaneWord kHandle = 0x1234;
    editor().setWindowHandle(kHandle);
    struct Case {
        int32_t request;
        CorvaneWord view;
        CorvaneWord answer;
    };
    // The parent requests climb from panel to frame to window and end with 0. Of the two views
    // asked for a window, only the window view gives the handle.
    const Case cases[] = {
        {kEditorRequestParentView, EditorSession::kPanelView, EditorSession::kFrameView},
        {kEditorRequestParentView, EditorSession::kFrameView, EditorSession::kWindowView},
        {kEditorRequestParentView, EditorSession::kWindowView, 0},
        {kEditorRequestWindow, EditorSession::kFrameView, 0},
        {kEditorRequestWindow, EditorSession::kWindowView, kHandle},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(editor().answerRequest(row.request, row.view, 0, nullptr, 0.0f), row.answer)
            << row.request << " for " << row.view;
    }
    PanelPoint point{36, 11};
    // The point is converted in place: x 36 comes back as 36 plus kScreenLeft, y 11 as 11 plus
    // kScreenTop.
    editor().answerRequest(kEditorRequestToScreen, editor().view().window, 0, &point, 0.0f);
    EXPECT_EQ(point.x, 36 + EditorSession::kScreenLeft);
    EXPECT_EQ(point.y, 11 + EditorSession::kScreenTop);
}

TEST_F(HostPatch, PaintsTheFaceOverTheHostsBackground) {
    PaintSettings settings;
    settings.background = 0x102030;
    const PanelImage image = editor().paint(settings);
    ASSERT_EQ(image.width, 150);
    ASSERT_EQ(image.height, 100);
    constexpr uint32_t kPanelBlue = 0x4C5AA2;
    EXPECT_EQ(image.at(36, 11), kPanelBlue);  // the Wave button's last row
    EXPECT_EQ(image.at(140, 30), 0x102030u);  // between the last bar and the border
    EXPECT_FALSE(editor().repaintPending());
}

// A host that closes the editor from inside the request it waits for.
class CloseInside final : public EditorRequestObserver {
  public:
    explicit CloseInside(int32_t request) : request_(request) {}
    void requestArrived(EditorSession& session, int32_t request, CorvaneWord, void*) override {
        // Closes only while a dispatched call is still running, the case under test; closeResult
        // stays 0 if the request never comes.
        if (request == request_ && session.insideCall()) {
            closeResult = session.close();
        }
    }
    CorvaneWord closeResult = 0;

  private:
    int32_t request_;
};

TEST_F(HostPatch, AnEditorClosedInsideARequestHearsNothingMoreAndIsForgottenAfterwards) {
    CloseInside observer(kEditorRequestIsCaptured);
    editor().setRequestObserver(&observer);
    editor().mouseDown(kSecondBarColumn, kMiddleRow);
    // Taken between the press and the move that carries the close, so the comparison at the end
    // covers the move and everything after it.
    const std::string before = patch->shapeText();
    editor().mouseMove(kSecondBarColumn, kMiddleRow + 5);
    EXPECT_EQ(observer.closeResult, 1);
    EXPECT_TRUE(editor().closeSent());
    EXPECT_FALSE(editor().isOpen());
    EXPECT_FALSE(editor().pointerHeld());
    EXPECT_EQ(editor().requestsAfterClose(), 0);
    const std::size_t requests = editor().requests().total();
    editor().mouseUp(kSecondBarColumn, kMiddleRow + 5);
    editor().paint();
    EXPECT_EQ(editor().dispatch(kEditorOpen, 1), 0);
    EXPECT_EQ(editor().close(), 0);
    EXPECT_EQ(editor().requests().total(), requests) << "nothing reached the object";
    EXPECT_EQ(patch->shapeText(), before);
}

// Answers a host may give instead of the usual ones.
TEST_F(HostPatch, AHostThatHoldsNoPointerOrReportsNoOwnChange) {
    editor().setHoldsPointer(false);
    editor().mouseDown(kSecondBarColumn, kMiddleRow);
    EXPECT_FALSE(editor().pointerHeld());
    editor().setHoldsPointer(true);

    editor().setReportsOwnChanges(false);
    editor().mouseDown(kSecondBarColumn, kMiddleRow);
    editor().requests().clear();
    editor().mouseUp(kSecondBarColumn, kMiddleRow);
    EXPECT_EQ(editor().requests().count(kEditorRequestSetPinText), 1u);
    EXPECT_EQ(editor().requests().count(kEditorRequestGetPinText), 0u)
        << "no report, so the object re-read nothing inside its request";
}

TEST_F(HostPatch, AForgottenPinTextIsANullAnswer) {
    editor().forgetPinText(Patch::kEditorShapePin);
    // Without a stored text the host answers null, while pinText() still returns an empty string;
    // code that needs to tell the two apart must look at the answer.
    EXPECT_EQ(
        editor().answerRequest(kEditorRequestGetPinText, Patch::kEditorShapePin, 0, nullptr, 0.0f),
        0);
    EXPECT_EQ(editor().pinText(Patch::kEditorShapePin), "");
    // The notice goes out while the pin has no text, and the editor has to come through it still
    // open.
    editor().notifyPinChanged(Patch::kEditorShapePin);
    EXPECT_TRUE(editor().isOpen());
}

}  // namespace
}  // namespace corvane::host
