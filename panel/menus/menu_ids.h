// Command ids of the pop-up menu items, as the menus return them.
#pragma once

#include <cstdint>

namespace corvane::menu_id {

inline constexpr int32_t kDismissed = 0;

// Wave menu: the presets have their own ids (preset_waves.h).
inline constexpr int32_t kSine = 11;
inline constexpr int32_t kNoWave = 100;  // "_none_", always grayed

// Edit menu. Every command above kUndo takes the undo snapshot first.
inline constexpr int32_t kUndo = 499;
inline constexpr int32_t kResetAll = 500;
inline constexpr int32_t kResetOdd = 501;
inline constexpr int32_t kResetEven = 502;
inline constexpr int32_t kResetLow = 503;
inline constexpr int32_t kResetHigh = 504;
inline constexpr int32_t kInvertOdd = 505;
inline constexpr int32_t kInvertEven = 506;
inline constexpr int32_t kInvertAll = 510;
inline constexpr int32_t kReverse = 511;
inline constexpr int32_t kLfRollOff = 601;
inline constexpr int32_t kHfRollOff = 602;
inline constexpr int32_t kGainExpansion = 603;
inline constexpr int32_t kGainReduction = 604;

// Mode menu: display style n (display_styles.h) has id kDisplayStyleBase + n.
inline constexpr int32_t kDisplayStyleBase = 699;
inline constexpr int32_t kSaveWave = 999;  // always grayed

}  // namespace corvane::menu_id
