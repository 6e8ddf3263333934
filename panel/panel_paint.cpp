// The panel's face: grid, menu buttons, status strip, readouts and the 31 bars.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "display_styles.h"
#include "panel_scale.h"
#include "panel_strips.h"
#include "platform/platform_surface.h"
#include "wave/saturating_cast.h"
#include "wave_editor_panel.h"

namespace corvane {
namespace {

using platform::Color;
using platform::DrawingSurface;
using platform::GradientVertex;
using platform::Rect;
using platform::rgb;

constexpr Color kGridGrey = rgb(80, 80, 80);
constexpr Color kPanelBlue = rgb(76, 90, 162);
constexpr Color kLightBlue = rgb(126, 140, 212);
constexpr Color kTextGrey = rgb(190, 192, 188);
constexpr int32_t kGridPenWidth = 1;  // pixels

// A colour as a gradient vertex takes it: each 8-bit channel in the high
// byte of a 16-bit one, alpha 0.
constexpr GradientVertex shadeOf(Color color) {
    // The shift is the channel's place in Color: red in the low byte, green at 8, blue at 16. A
    // red of 76 is 0x4C, and moving it up eight bits gives 0x4C00, as the assertion below checks.
    const auto channel = [](Color c, int shift) {
        return static_cast<uint16_t>(((c >> shift) & 0xFFu) << 8);
    };
    return GradientVertex{0, 0, channel(color, 0), channel(color, 8), channel(color, 16), 0x0000};
}

// The gradient's two ends: panel blue at the centre line, light blue at the
// bar's end.
constexpr GradientVertex kCentreShade = shadeOf(kPanelBlue);
constexpr GradientVertex kEndShade = shadeOf(kLightBlue);
static_assert(kCentreShade.red == 0x4C00 && kCentreShade.green == 0x5A00 &&
              kCentreShade.blue == 0xA200 && kCentreShade.alpha == 0);
static_assert(kEndShade.red == 0x7E00 && kEndShade.green == 0x8C00 && kEndShade.blue == 0xD400);

constexpr platform::FontSpec kFont{-10, "Terminal"};

// One string serves all three buttons, so its runs of spaces, together with the font's cell width,
// decide where each word falls over kMenuButtons. A change of font or button columns needs this
// text changed with it.
constexpr char kCaption[] = "  Wave    Edit      Mode ";
constexpr char kStatusLabels[] = " Harmonic        Level -     dB";
// The two numbers are drawn over the spaces left in kStatusLabels. In a view 150 pixels wide the
// labels start at column 15 and the numbers at 70 and 120, so these offsets and the label text
// must move together.
constexpr int32_t kLabelsFromRight = 135;   // pixels from the right edge
constexpr int32_t kHarmonicFromRight = 80;  // pixels
constexpr int32_t kLevelFromRight = 30;     // pixels
constexpr int32_t kPresetNameX = 10;        // pixels

// N counts the terminating NUL, hence N - 1. This suits string literals; a larger buffer holding a
// shorter text would have its unused tail drawn too.
template <std::size_t N>
void drawText(DrawingSurface& surface, int32_t x, int32_t y, const char (&text)[N]) {
    surface.textOut(x, y, text, static_cast<int32_t>(N - 1));
}

// "%i" without the C library: sign and up to ten digits.
void drawInteger(DrawingSurface& surface, int32_t x, int32_t y, int32_t value) {
    // A sign and ten digits take 11 bytes. No NUL is stored, because textOut is given the length.
    char buffer[12];
    char* end = buffer + sizeof buffer;
    char* start = end;
    // Widened before the negation: -2147483648 has no positive counterpart in 32 bits.
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    // Digits are written backwards from the buffer's end, so 31 stores '1' and then '3' before it.
    // Testing after the first pass makes zero come out as "0".
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--start = '-';
    }
    surface.textOut(x, y, start, static_cast<int32_t>(end - start));
}

// Draws with whatever pen the caller has selected. A 150 by 100 view gets its centre lines at row
// 50 and column 75, the vertical one running only between the strips at rows 12 and 88, and a
// frame through column 149 and row 99.
void drawGrid(DrawingSurface& surface, int32_t w, int32_t h) {
    const int32_t top = kStripHeight;
    const int32_t bottom = statusStripTop(h);
    surface.moveTo(0, h / 2);
    surface.lineTo(w, h / 2);
    surface.moveTo(w / 2, top);
    surface.lineTo(w / 2, bottom);
    surface.moveTo(0, 0);
    surface.lineTo(saturatingSubtract(w, 1), 0);
    surface.lineTo(saturatingSubtract(w, 1), saturatingSubtract(h, 1));
    surface.lineTo(0, saturatingSubtract(h, 1));
    surface.lineTo(0, 0);
    surface.moveTo(0, top);
    surface.lineTo(w, top);
    surface.moveTo(0, bottom);
    surface.lineTo(w, bottom);
}

}  // namespace

void WaveEditorPanel::paint(CorvaneWord deviceContext, ViewRecord* view) {
    if (view == nullptr) {
        return;
    }
    platform::PlatformSurface surface(deviceContext);
    paint(surface, *view);
}

// Later steps paint over earlier ones: the strips cover the grid, text covers the strips, and the
// bars come after both. The preset name is drawn last, so bars reaching into the status strip
// cannot hide it.
void WaveEditorPanel::paint(DrawingSurface& surface, const ViewRecord& view) {
    const int32_t w = view.width;
    const int32_t h = view.height;

    platform::ObjectHandle gridPen = surface.createPen(kGridPenWidth, kGridGrey);
    platform::ObjectHandle hostPen = surface.selectObject(gridPen);
    drawGrid(surface, w, h);
    // The host's pen goes back first, since GDI does not delete an object that is still selected.
    // The bars' lines further down are therefore drawn with the host's pen, not the grey one.
    surface.selectObject(hostPen);
    surface.deleteObject(gridPen);

    state_.barWidth = barWidthOf(w);
    const PanelScale scale = scaleOf(w, h);
    const float sx = scale.sx;
    const float sy = scale.sy;
    const int32_t yc = h / 2;
    const int32_t stripTop = statusStripTop(h);

    platform::ObjectHandle brushA = surface.createSolidBrush(kPanelBlue);
    for (const Rect& button : kMenuButtons) {
        surface.fillRect(button, brushA);
    }
    surface.fillRect(Rect{0, stripTop, w, h}, brushA);

    platform::ObjectHandle font = surface.createFont(kFont);
    platform::ObjectHandle hostFont = surface.selectObject(font);
    surface.setTextColor(kTextGrey);
    // Keeps the blue of the strips visible behind the letters.
    surface.setBackgroundMode(platform::BackgroundMode::transparent);
    surface.setTextAlign(platform::kAlignTopLeft);
    drawText(surface, 0, 0, kCaption);
    drawText(surface, saturatingSubtract(w, kLabelsFromRight), stripTop, kStatusLabels);
    drawInteger(surface, saturatingSubtract(w, kHarmonicFromRight), stripTop,
                saturatingAdd(state_.shownHarmonic, 1));
    drawInteger(surface, saturatingSubtract(w, kLevelFromRight), stripTop,
                saturatingAdd(state_.shownLevel, 1));

    const double width = static_cast<double>(state_.barWidth);
    // Gives the line styles their starting point, near the centre of the first bar. With a 150 by
    // 100 view, position 10 and level 40, x is 15 + 4.75 * 0.5 = 17.375, cut to 17, and y is 40.
    surface.moveTo(
        saturatingTrunc(static_cast<double>(sx) * static_cast<double>(state_.levels[0].position) +
                        (width + 1.0) * 0.5),
        saturatingTrunc(static_cast<double>(sy) * static_cast<double>(state_.levels[0].level) +
                        0.5));

    platform::ObjectHandle brushB = surface.createSolidBrush(kPanelBlue);
    // Half the side of a node, cut to whole pixels: a view 400 wide has bars of 10 and r = 2, so
    // nodes are 4 pixels across.
    const int32_t r = saturatingTrunc(0.25 * width);
    for (const LevelPair& pair : state_.levels) {
        // The added 0.5 rounds a non-negative value to the nearest pixel. In a 150 by 100 view,
        // position 10 and level 40 give xl = 15 and yl = 40; with a bar width of 3.75, xr becomes
        // 18 and xc 16.
        const int32_t xl =
            saturatingTrunc(static_cast<double>(sx) * static_cast<double>(pair.position) + 0.5);
        const int32_t yl =
            saturatingTrunc(static_cast<double>(sy) * static_cast<double>(pair.level) + 0.5);
        const int32_t xr = saturatingTrunc(static_cast<double>(xl) + width);
        const int32_t xc = saturatingTrunc(static_cast<double>(xl) + 0.5 * width);
        const Rect node{saturatingSubtract(xc, r), saturatingSubtract(yl, r), saturatingAdd(xc, r),
                        saturatingAdd(yl, r)};
        switch (state_.displayStyle) {
            case kGradient:
                // Assigning the whole shade also resets x and y, so the coordinates have to follow
                // it. The centre shade stays tied to yc whether the level lies above or below it.
                state_.gradientVertices[0] = kCentreShade;
                state_.gradientVertices[0].x = xl;
                state_.gradientVertices[0].y = yc;
                state_.gradientVertices[1] = kEndShade;
                state_.gradientVertices[1].x = xr;
                state_.gradientVertices[1].y = yl;
                state_.gradientRect = platform::GradientRect{0, 1};
                surface.gradientFillVertical(state_.gradientVertices, 2, &state_.gradientRect, 1);
                break;
            case kSolid:
                surface.fillRect(Rect{xl, yc, xr, yl}, brushB);
                // A bar whose level falls on the centre row has no height to fill; this line still
                // marks its place.
                surface.moveTo(xl, yc);
                surface.lineTo(xr, yc);
                break;
            case kNodes:
                surface.fillRect(node, brushB);
                break;
            case kLines:
                // Continues from the point the previous bar left, so the 31 calls form one
                // connected curve.
                surface.lineTo(xc, yl);
                break;
            case kLinesNodes:
                // The curve relies on fillRect leaving the current position alone, so that the
                // next line starts at this bar's centre.
                surface.lineTo(xc, yl);
                surface.fillRect(node, brushB);
                break;
            // displayStyle is a plain integer; an unknown value leaves out the bars while the rest
            // of the face is still drawn.
            default:
                break;
        }
    }

    // The search stops at the array's end, so a name without a NUL yields 24 characters instead of
    // a read past it.
    const char* nameEnd = std::find(state_.presetName, state_.presetName + kPresetNameSize, '\0');
    surface.textOut(kPresetNameX, stripTop, state_.presetName,
                    static_cast<int32_t>(nameEnd - state_.presetName));

    // The font must be deselected before it is deleted. The brushes were only passed to fillRect,
    // never selected, and need no such step.
    surface.selectObject(hostFont);
    surface.deleteObject(font);
    surface.deleteObject(brushB);
    surface.deleteObject(brushA);
}

}  // namespace corvane
