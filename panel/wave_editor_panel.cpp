#include "wave_editor_panel.h"

#include <cstring>

namespace corvane {
namespace {

constexpr int32_t kShapePin = 0;
constexpr int32_t kSizeRequestFlag = 1;  // the a argument of request 4

}  // namespace

WaveEditorPanel::WaveEditorPanel(HostCallback callback, int32_t hostValue)
    : EditorModuleBase(callback, hostValue) {
    callHost(kEditorRequestSize, kPanelWidth, kPanelHeight);
    callHost(kEditorRequestFour, kSizeRequestFlag, 0);
}

WaveEditorPanel::~WaveEditorPanel() = default;

void WaveEditorPanel::open(bool flag) {
    undoAvailable = 0;
    displayStyle = kGradient;
    barWidth = kInitialBarWidth;
    std::strcpy(presetName, "Sine");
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
    if (text.empty()) {
        // The host reports the new text back, and that report is parsed.
        writeShapeText(defaultWaveText);
        return;
    }
    if (publishing != 0) {
        return;  // our own text on its way out
    }
    parseWaveText(levels, text);
    requestRepaint();
}

}  // namespace corvane
