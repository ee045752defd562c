// The rules a piece of a polygon collider must meet to become one Box2D polygon: 3 to 8
// vertices (b2_maxPolygonVertices), finite, no two closer than Box2D welds, convex in
// either winding, winding once, and a real area. Box2D asserts on pieces that break them.
#pragma once

#include <span>
#include <string>

#include "engine/math.h"

namespace zt::engine {

inline constexpr int kMaxPieceVertices = 8;

// Why the piece cannot be used, or an empty string when it can.
std::string CheckConvexPiece(std::span<const Vec2> points);

}  // namespace zt::engine
