// The settings panel's switch and tab colours.
#pragma once

#include "engine/math.h"

namespace zt::title {

// Paints a selected option and a selected tab in the same colour, while the two unselected greys
// differ; all four are opaque.
inline constexpr engine::Color segmentActiveColor = engine::Color::FromBytes(255, 187, 0, 255);
inline constexpr engine::Color segmentInactiveColor = engine::Color::FromBytes(163, 169, 165, 255);
inline constexpr engine::Color tabActiveColor = engine::Color::FromBytes(255, 187, 0, 255);
inline constexpr engine::Color tabInactiveColor = engine::Color::FromBytes(207, 207, 207, 255);

}  // namespace zt::title
