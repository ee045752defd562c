// Layout of the title scene: fractions of the screen for positions, pixels for sizes.
#pragma once

namespace zt::title::layout {

inline constexpr float kTitleY = 0.78f;
inline constexpr float kNameY = 0.62f;
inline constexpr float kRatingY = 0.57f;
inline constexpr float kPlayY = 0.35f;
inline constexpr float kLabelWidth = 900.0f;
inline constexpr float kPlayWidth = 520.0f;
inline constexpr float kPlayHeight = 180.0f;
inline constexpr int kTitleFont = 120;
inline constexpr int kTextFont = 56;

}  // namespace zt::title::layout
