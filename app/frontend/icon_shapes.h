// The pictograms the front end draws on round controls until the game has its artwork: a
// clockwise arrow for rotating, two opposed arrows for changing the animal, a chick for the
// emote menu. Each is a few convex pieces in a square from -1 to 1 (y up), so any fill
// that draws convex polygons can draw it at any size.
#pragma once

#include <vector>

#include "engine/math.h"

namespace zt::app {

enum class LookIcon { None, RotateArrow, HoldRotateArrow, SwapArrows, Chick };

struct IconPiece {
  std::vector<engine::Vec2> points;  // convex
  engine::Color color;
};

// The icon's pieces in drawing order; arrows in `ink`, the chick in its own colours.
std::vector<IconPiece> IconPieces(LookIcon icon, engine::Color ink);

}  // namespace zt::app
