// Key codes to notes.
#include "live/computer_keys.h"

#include <Qt>

namespace corvane::live {
namespace {

// Turns Qt key codes into note numbers through a fixed table and an octave shift common to both
// rows. Since shiftOctave() changes what noteOf() returns for a held key, a caller must remember
// the note it started in order to end it.
struct KeyNote {
    int key;
    int semitone;  // above the lower row's C
};

// The rows overlap: comma to slash and Q to E both give 12 to 16.
constexpr KeyNote kKeyNotes[] = {
    {Qt::Key_Z, 0},      {Qt::Key_S, 1},  {Qt::Key_X, 2},       {Qt::Key_D, 3},
    {Qt::Key_C, 4},      {Qt::Key_V, 5},  {Qt::Key_G, 6},       {Qt::Key_B, 7},
    {Qt::Key_H, 8},      {Qt::Key_N, 9},  {Qt::Key_J, 10},      {Qt::Key_M, 11},
    {Qt::Key_Comma, 12}, {Qt::Key_L, 13}, {Qt::Key_Period, 14}, {Qt::Key_Semicolon, 15},
    {Qt::Key_Slash, 16}, {Qt::Key_Q, 12}, {Qt::Key_2, 13},      {Qt::Key_W, 14},
    {Qt::Key_3, 15},     {Qt::Key_E, 16}, {Qt::Key_R, 17},      {Qt::Key_5, 18},
    {Qt::Key_T, 19},     {Qt::Key_6, 20}, {Qt::Key_Y, 21},      {Qt::Key_7, 22},
    {Qt::Key_U, 23},     {Qt::Key_I, 24}, {Qt::Key_9, 25},      {Qt::Key_O, 26},
    {Qt::Key_0, 27},     {Qt::Key_P, 28},
};

constexpr int kSemitonesPerOctave = 12;
constexpr int kHighestNote = 127;

}  // namespace

std::optional<int> ComputerKeys::noteOf(int key) const {
    for (const KeyNote& entry : kKeyNotes) {
        if (entry.key == key) {
            // B at shift 1 gives 48 + 12 + 7 = 67. The present limits span 12 (Z at -3) to 124 (P
            // at 4), so the range check matters only if they or the table grow.
            const int note = kFirstOctaveNote + octaveShift_ * kSemitonesPerOctave + entry.semitone;
            if (note >= 0 && note <= kHighestNote) {
                return note;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool ComputerKeys::shiftOctave(int key) {
    if (key == Qt::Key_Minus && octaveShift_ > kMinOctaveShift) {
        --octaveShift_;
        return true;
    }
    if (key == Qt::Key_Equal && octaveShift_ < kMaxOctaveShift) {
        ++octaveShift_;
        return true;
    }
    return false;
}

}  // namespace corvane::live
