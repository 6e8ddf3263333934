// Editing the bars with the mouse: a press or a drag sets a bar's level to the
// pointer's row, the release sends the wave to the "shape" pin.
#include "panel_scale.h"
#include "panel_strips.h"
#include "wave/saturating_cast.h"
#include "wave_editor_panel.h"

namespace corvane {
namespace {

using platform::Point;
using platform::Rect;

constexpr int32_t kPressTop = 14;          // first row below the menu strip
constexpr int32_t kPressBottomMargin = 8;  // pixels above the bottom edge
constexpr double kDragMargin = 12.0;       // pixels, plus half a bar width
static_assert(kPressTop >= kStripHeight, "a press on a bar never opens a menu");

// The grid value that the text writer turns a field into, kept finite: the
// pin must carry a wave that reads back as 31 finite pairs, whatever an
// empty view (a division by a zero scale) or a text beyond single precision
// left in the levels. Infinities go to the largest percent whose grid value
// still reads back finite, NaN to the centre.
constexpr float kLargestWrittenPercent = 1e37f;
constexpr float kCentrePercent = kSilentLevel;  // the centre line, and the middle across

float writablePercent(float value) {
    if (!(value == value)) {
        return kCentrePercent;
    }
    if (value > kLargestWrittenPercent) {
        return kLargestWrittenPercent;
    }
    if (value < -kLargestWrittenPercent) {
        return -kLargestWrittenPercent;
    }
    return value;
}

HarmonicLevels writableLevels(const HarmonicLevels& levels) {
    HarmonicLevels copy = levels;
    for (LevelPair& pair : copy) {
        pair.position = writablePercent(pair.position);
        pair.level = writablePercent(pair.level);
    }
    return copy;
}

// Left and right edges shared by the press and drag rectangles.
Rect barColumns(float sx, float position, float barWidth) {
    const double left = static_cast<double>(sx) * static_cast<double>(position);
    return Rect{saturatingTrunc(left), 0, saturatingTrunc(left + static_cast<double>(barWidth)), 0};
}

Rect pressRect(const ViewRecord& view, float sx, float position, float barWidth) {
    Rect rect = barColumns(sx, position, barWidth);
    rect.top = kPressTop;
    rect.bottom = saturatingAdd(view.height, -kPressBottomMargin);
    return rect;
}

Rect dragRect(const ViewRecord& view, float sx, float position, float barWidth) {
    const double halfBar = 0.5 * static_cast<double>(barWidth);
    Rect rect = barColumns(sx, position, barWidth);
    rect.top = saturatingTrunc(halfBar + kDragMargin);
    rect.bottom = saturatingTrunc(static_cast<double>(view.height) - halfBar - kDragMargin);
    return rect;
}

using BarRect = Rect (*)(const ViewRecord& view, float sx, float position, float barWidth);

// The bar on top (the highest index) whose rectangle holds the pointer;
// kNoBar when none does.
int32_t topmostBarAt(BarRect rectOf, const ViewRecord& view, float sx, const HarmonicLevels& levels,
                     float barWidth, Point pointer) {
    for (int32_t i = static_cast<int32_t>(kHarmonicCount) - 1; i >= 0; --i) {
        if (platform::pointInRect(rectOf(view, sx, levels[i].position, barWidth), pointer)) {
            return i;
        }
    }
    return kNoBar;
}

// Raised for exactly the span of the panel's own pin write.
class PublishingScope {
  public:
    explicit PublishingScope(uint8_t& flag) : flag_(flag) { flag_ = 1; }
    ~PublishingScope() { flag_ = 0; }
    PublishingScope(const PublishingScope&) = delete;
    PublishingScope& operator=(const PublishingScope&) = delete;

  private:
    uint8_t& flag_;
};

}  // namespace

void WaveEditorPanel::mouseDown(ViewRecord* view, int32_t, PanelPoint point) {
    if (view == nullptr) {
        return;
    }
    const PanelScale scale = scaleOf(view->width, view->height);
    state_.dragBar = kNoBar;
    const int32_t bar = topmostBarAt(pressRect, *view, scale.sx, state_.levels, state_.barWidth,
                                     Point{point.x, point.y});
    if (bar != kNoBar) {
        state_.dragBar = bar;
        captureMouse(view);
        state_.levels[bar].level = levelAt(point.y, scale.sy);
        return;  // a bar lies below the menu strip: no menu, no command
    }
    const int32_t command = showContextMenu(*view, point.x, point.y);
    if (closePending()) {
        return;  // closed while its menu was up: no command, no publish
    }
    if (runMenuCommand(command)) {
        publishWave();
    }
}

void WaveEditorPanel::mouseMove(ViewRecord* view, int32_t, PanelPoint point) {
    if (view == nullptr || !mouseCaptured(view)) {
        return;
    }
    const PanelScale scale = scaleOf(view->width, view->height);
    state_.dragBar = kNoBar;
    const int32_t bar = topmostBarAt(dragRect, *view, scale.sx, state_.levels, state_.barWidth,
                                     Point{point.x, point.y});
    if (bar == kNoBar) {
        return;  // between bars the drag simply goes on
    }
    const float level = levelAt(point.y, scale.sy);
    state_.shownHarmonic = bar;
    state_.shownLevel = saturatingTrunc(static_cast<double>(level));
    state_.dragBar = bar;
    captureMouse(view);
    state_.levels[bar].level = level;
    if (state_.dragBar == kNoBar) {
        return;  // a press or release that the host nested in the capture request
    }
    requestRepaint();
}

void WaveEditorPanel::mouseUp(ViewRecord* view, int32_t, PanelPoint) {
    if (view == nullptr || !mouseCaptured(view)) {
        return;
    }
    releaseMouse(view);
    state_.dragBar = kNoBar;
    const WaveText text = formatWaveText(writableLevels(state_.levels));
    {
        PublishingScope scope(state_.publishing);
        writeShapeText(text);
    }
    requestRepaint();
}

}  // namespace corvane
