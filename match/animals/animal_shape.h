// The collision pieces of an animal: convex polygons in the template's local units, and
// the checks a piece must pass before the physics engine sees it (the engine asserts or
// silently replaces a bad polygon, so a bad piece is caught at load time instead).
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace zt::match {

// Shorter edges are welded away by the physics engine; thinner pieces tunnel and jitter.
inline constexpr float kMinPieceEdge = 0.01f;
inline constexpr float kMinPieceWidth = 0.04f;
// No piece reaches further than this from the template's origin.
inline constexpr float kMaxPieceCoordinate = 5.0f;

struct AnimalPiece {
  std::vector<engine::Vec2> points;  // counter-clockwise
  bool accent = false;               // drawn in the accent colour
};

// Empty when the polygon is a usable piece, else what is wrong with it: the physics
// engine's rules (3 to 8 vertices, convex, winding once), counter-clockwise, no vertex on a
// straight line, no tiny edge, no needle.
std::string ValidatePiece(const std::vector<engine::Vec2>& points);

float PolygonArea(const std::vector<engine::Vec2>& points);
// The smallest distance between two parallel lines enclosing the (convex) polygon.
float PolygonMinWidth(const std::vector<engine::Vec2>& points);

// The axis-aligned box around all pieces.
engine::Rect PiecesBounds(const std::vector<AnimalPiece>& pieces);

}  // namespace zt::match
