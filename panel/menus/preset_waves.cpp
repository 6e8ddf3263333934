// The preset table and the texts built from it.
#include "panel/menus/preset_waves.h"

#include <string_view>

namespace corvane {
namespace {

// The x values of the three rows, written as the texts carry them.
constexpr char kXRowA[] =
    "-4.5 -4.2 -3.9 -3.6 -3.3 -3.0 -2.7 -2.4 -2.1 -1.8 -1.5 -1.2 -0.9 -0.6 -0.3 0.0 "
    "0.3 0.6 0.9 1.2 1.5 1.8 2.1 2.4 2.7 3.0 3.3 3.6 3.9 4.2 4.5";
// Differs from row a by 0.01 in places, such as -4.19 for -4.2 and 0.29 for 0.3. The compiler
// joins the two literals, so the space that ends the first one is needed: without it "-0.3" and
// "0.0" would fuse into one field and shift every x after them.
constexpr char kXRowB[] =
    "-4.5 -4.19 -3.89 -3.59 -3.29 -3.0 -2.7 -2.4 -2.1 -1.8 -1.5 -1.2 -0.9 -0.6 -0.3 "
    "0.0 0.29 0.59 0.89 1.19 1.49 1.79 2.09 2.39 2.69 2.99 3.29 3.59 3.89 4.19 4.49";
// The same numbers as row b; only the spelling of two fields differs, "-3" for "-3.0" and "0" for
// "0.0". It is a row of its own because the texts are put together from characters, not from
// parsed numbers.
constexpr char kXRowC[] =
    "-4.5 -4.19 -3.89 -3.59 -3.29 -3 -2.7 -2.4 -2.1 -1.8 -1.5 -1.2 -0.9 -0.6 -0.3 0 "
    "0.29 0.59 0.89 1.19 1.49 1.79 2.09 2.39 2.69 2.99 3.29 3.59 3.89 4.19 4.49";

const char* xRowText(PresetXRow row) {
    switch (row) {
        case PresetXRow::a:
            return kXRowA;
        case PresetXRow::b:
            return kXRowB;
        case PresetXRow::c:
            // Row c leaves the switch and is returned below, so the function has a return value on
            // every path.
            break;
    }
    return kXRowC;
}

// Hands out the space-separated fields of a row one by one.
class Fields {
  public:
    // Only a view is kept, so the text has to outlive this object. The rows and the presets' y
    // values are string literals, which last as long as the program.
    explicit Fields(std::string_view text) : rest_(text) {}

    // Cuts at the first space: "2.50 0.0" gives "2.50" and leaves "0.0", the next call gives "0.0"
    // and leaves nothing, and later calls give empty fields. Two spaces in a row would also yield
    // an empty field, hence the single spaces in the tables.
    std::string_view next() {
        const std::size_t space = rest_.find(' ');
        const std::string_view field = rest_.substr(0, space);
        // The last field has no space after it. Without the test npos + 1 would wrap to 0, the
        // rest would stay as it was, and the last field would be handed out again and again.
        rest_ = space == std::string_view::npos ? std::string_view() : rest_.substr(space + 1);
        return field;
    }

  private:
    std::string_view rest_;
};

}  // namespace

// Both ids must be unique within their column, since the lookups stop at the first match. They are
// equal except for "Sine", which has command id 11 but load id 1. The y values stay text, so
// spellings such as "0" and "0.0" reach the wave text unchanged.
const std::array<PresetWave, kPresetCount> presetWaves{{
    {11, 1, "Sine", PresetXRow::a,
     "2.50 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 "
     "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"},
    {21, 21, "Saw 1", PresetXRow::b,
     "-3.35 -2.00 -1.33 -1.00 -0.80 -0.66 -0.57 -0.50 -0.44 -0.40 -0.36 "
     "-0.33 -0.30 -0.28 -0.26 -0.25 -0.23 -0.22 -0.21 -0.20 -0.19 -0.18 "
     "-0.17 -0.16 -0.16 -0.15 -0.14 -0.14 -0.13 -0.13 -0.12"},
    {22, 22, "Saw 2", PresetXRow::c,
     "-3.35 -3.28 -2.04 -1.34 -1.02 -0.74 -0.59 -0.49 -0.39 -0.29 -0.22 "
     "-0.17 -0.17 -0.12 -0.12 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {23, 23, "Saw 3", PresetXRow::c,
     "-3.35 -2.1 -1.74 -1.34 -1.04 -0.84 -0.69 -0.57 -0.44 -0.34 -0.22 -0.17 "
     "-0.09 -0.09 -0.04 -0.04 -0.04 -0.04 -0.04 -0.04 0 0 0 0 0 0 0 0 0 0 0"},
    {31, 31, "Ramp 1", PresetXRow::b,
     "3.35 2.00 1.33 1.00 0.80 0.66 0.57 0.50 0.44 0.40 0.36 0.33 0.30 0.28 "
     "0.26 0.25 0.23 0.22 0.21 0.20 0.19 0.18 0.17 0.16 0.16 0.15 0.14 0.14 "
     "0.13 0.13 0.12"},
    {32, 32, "Ramp 2", PresetXRow::c,
     "3.35 3.28 2.05 1.36 1.02 0.75 0.61 0.51 0.41 0.3 0.23 0.17 0.17 0.13 "
     "0.13 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {33, 33, "Ramp 3", PresetXRow::c,
     "3.35 2.12 1.74 1.36 1.06 0.85 0.71 0.58 0.44 0.34 0.23 0.17 0.1 0.1 "
     "0.06 0.06 0.06 0.06 0.06 0.06 0 0 0 0 0 0 0 0 0 0 0"},
    {41, 41, "Square", PresetXRow::c,
     "3.35 0 1.33 0 0.80 0.0 0.57 0.0 0.44 0.0 0.36 0.0 0.30 0.0 0.26 0 0.0 "
     "0.25 0.0 0.22 0.0 0.20 0.0 0.18 0.0 0.16 0.0 0.15 0.0 0.14 0.0"},
    {42, 42, "Pulse", PresetXRow::c,
     "2.00 0 -3.25 0 2.84 0 -2.32 0 1.36 0 -0.65 0 0.27 0 -0.13 0 0 0 0 0 0 "
     "0 0 0 0 0 0 0 0 0 0"},
    {50, 50, "Digital 1", PresetXRow::c,
     "3.35 2.1 1.77 -1.51 -0.52 -1.1 0.28 0.7 1.6 -1.27 -1.27 -0.27 -0.69 "
     "1.52 0.85 -0.12 -0.37 -0.61 -0.95 -1.03 -0.7 -0.12 0.37 0.45 0.37 0.12 "
     "0 0 0 0 0"},
    {51, 51, "Digital 2", PresetXRow::c,
     "3.35 -2.43 -1.85 1.52 1.44 -0.86 -0.37 0.7 0.7 -1.52 -2.6 0.37 -0.2 "
     "-0.12 -0.12 0.2 -0.12 0.12 -0.12 -0.12 0.12 -0.12 0.37 0.45 0.37 0.12 "
     "0.2 0.12 0.12 0.2 -0.12"},
    {52, 52, "Digital 3", PresetXRow::c,
     "3.35 1.61 -1.27 0.85 0.53 -0.27 0.85 -0.27 0.53 -0.19 0.53 -0.27 0.27 "
     "0.53 0.6 0.6 0.6 0.53 0.53 0.2 0.12 0.12 0.04 0.04 0.04 0.2 0.37 0 "
     "0.32 0 0"},
    {53, 53, "Digital 4", PresetXRow::c,
     "3.35 2.68 1.94 1.19 0.53 2.1 0.85 1.94 -1.27 2.02 0.53 -0.27 -1.84 "
     "0.53 1.61 -1.19 -1.02 0.53 1.93 1.6 -1.6 1.45 -1.29 -1.12 0.95 0.2 "
     "-0.64 -0.19 0.32 0.04 0"},
    {54, 54, "Digital 5", PresetXRow::c,
     "-3.01 2.68 0 1.19 0 2.1 0 1.94 0 2.02 0 -0.27 0 0.53 0 -1.19 0 0.53 0 "
     "1.6 0 1.45 0 -1.12 0 0.2 0 -0.19 0 0.04 0"},
    {55, 55, "Digital 6", PresetXRow::c,
     "2.35 0.2 0 0.45 0 2.1 0.45 -2.93 0.28 0.12 -0.04 -0.04 0 0.53 0 0.04 "
     "-0.85 -0.2 0 0.04 -0.12 0.2 0.2 0.2 0 0.04 0.12 0.12 0.12 0.15 0"},
    {56, 56, "Digital 7", PresetXRow::c,
     "3.35 -0.19 -1.84 1.52 1.44 -0.84 -0.37 -0.37 0.7 1.19 0.95 0.37 0.12 "
     "-0.12 -0.12 0 0 0 0 0 0 0 0 0 0.2 0.2 0.2 0 0 0 0.61"},
    {57, 57, "Digital 8", PresetXRow::c,
     "3.35 -1.44 0 0 -0.04 0 0 1.85 0 0 0 0 0.95 0.12 0.12 0 0 0 0 0 0 0 0 0 "
     "0 0 0 0 0 0 0"},
    {58, 58, "Digital 9", PresetXRow::c,
     "3.35 3.35 -0.04 0.53 0 -0.95 0 1.29 0 0.37 0 -1.75 0 0.12 0 -0.52 0.53 "
     "0 0.7 0.78 1.11 1.77 1.11 0.86 0 -0.78 0 0 0 0 0"},
    {59, 59, "Digital 10", PresetXRow::c,
     "3.35 2.6 0.86 -0.04 -0.04 -0.04 0.04 1.52 0.78 0.12 1.03 -1.44 -2.35 "
     "-0.44 1.19 0.28 1.94 0.86 -0.12 1.19 0.85 0 0.86 0.28 -0.04 0.12 -0.04 "
     "-0.04 -0.04 0 0"},
}};

// The result points into presetWaves and stays valid for the whole run, so CommandOutcome can
// carry it without owning it.
const PresetWave* findPresetByCommand(int32_t commandId) {
    for (const PresetWave& preset : presetWaves) {
        if (preset.commandId == commandId) {
            return &preset;
        }
    }
    return nullptr;
}

// Takes the load id, not the menu id: 1 finds "Sine" and 11 finds nothing. runMenuCommand
// therefore passes on the found preset's loadId rather than the command it was given.
const PresetWave* findPresetByLoadId(int32_t loadId) {
    for (const PresetWave& preset : presetWaves) {
        if (preset.loadId == loadId) {
            return &preset;
        }
    }
    return nullptr;
}

// Copies characters without parsing or formatting a number, so "Sine" starts
// "(-4.5,2.50)(-4.2,0.0)" with its trailing zeros kept. loadPreset writes this text to the pin and
// parses the same text into the levels, which keeps the two in agreement.
WaveText presetWaveText(const PresetWave& preset) {
    Fields xs(xRowText(preset.xRow));
    Fields ys(preset.yValues);
    WaveText text;
    // Each pass takes one field from both rows, so x and y stay paired by index. A row with fewer
    // than 31 fields would not stop the loop; its remaining pairs would have an empty half.
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        text += '(';
        text += xs.next();
        text += ',';
        text += ys.next();
        text += ')';
    }
    return text;
}

}  // namespace corvane
