// The five ways the bars are drawn, numbered as the panel's displayStyle holds
// them and in the order of the Mode menu's "Display" items.
#pragma once

#include <cstdint>

namespace corvane {

enum DisplayStyle : int32_t { kGradient = 1, kSolid = 2, kNodes = 3, kLines = 4, kLinesNodes = 5 };

inline constexpr int32_t kFirstDisplayStyle = kGradient;
inline constexpr int32_t kLastDisplayStyle = kLinesNodes;

}  // namespace corvane
