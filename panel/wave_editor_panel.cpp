/*
 * Keeps the panel's levels in step with the text of pin 0. Opening and pin notifications both end
 * in syncFromShapePin, which parses that text into state_.levels and then requests a repaint. An
 * empty pin gets the default wave instead, and text seen while state_.publishing is set is not
 * parsed.
 */
#include "wave_editor_panel.h"

#include <cstring>

namespace corvane {
namespace {

constexpr int32_t kShapePin = 0;
constexpr int32_t kSizeRequestFlag = 1;  // the a argument of kEditorRequestFour

}  // namespace

WaveEditorPanel::WaveEditorPanel(HostCallback callback, int32_t hostValue)
    : EditorModuleBase(callback, hostValue) {
    callHost(kEditorRequestSize, kPanelWidth, kPanelHeight);
    callHost(kEditorRequestFour, kSizeRequestFlag, 0);
}

WaveEditorPanel::~WaveEditorPanel() = default;

void WaveEditorPanel::open(bool flag) {
    // Clearing the flag is enough to drop an earlier undo step; undoLevels keeps its old values.
    state_.undoAvailable = 0;
    state_.displayStyle = kGradient;
    // A paint replaces this: a view 150 pixels wide gives 0.025 * 150 = 3.75.
    state_.barWidth = kInitialBarWidth;
    std::strcpy(state_.presetName, "Sine");
    ensureSavedWaveFile();
    EditorModuleBase::open(flag);
    syncFromShapePin();
}

void WaveEditorPanel::pinChanged(PinRef*) {
    syncFromShapePin();
}

void WaveEditorPanel::requestRepaint() {
    callHost(kEditorRequestRepaint);
}

WaveText WaveEditorPanel::readShapeText() {
    return pinRef(kShapePin)->getPinText();
}

void WaveEditorPanel::writeShapeText(const WaveText& text) {
    pinRef(kShapePin)->setPinText(text);
}

void WaveEditorPanel::syncFromShapePin() {
    const WaveText text = readShapeText();
    // Tested before publishing, so an empty pin is refilled even during the panel's own update.
    if (text.empty()) {
        // The host reports the new text back, and that report is parsed.
        writeShapeText(defaultWaveText);
        return;
    }
    if (state_.publishing != 0) {
        return;  // our own text on its way out
    }
    parseWaveText(state_.levels, text);
    requestRepaint();
}

}  // namespace corvane
