#include "engine/physics/convex_piece.h"

#include <box2d/b2_common.h>
#include <box2d/b2_settings.h>

#include <algorithm>
#include <cmath>

namespace zt::engine {

static_assert(kMaxPieceVertices == b2_maxPolygonVertices, "pieces must fit one Box2D polygon");

namespace {

// Box2D welds vertices closer than half a linear slop; two such vertices would vanish.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
// Box2D asserts an area above FLT_EPSILON; these margins keep float noise well clear of it.
constexpr float kMinArea = 1e-5f;
constexpr float kMinAreaPerSquaredExtent = 1e-4f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

std::string CheckConvexPiece(std::span<const Vec2> points) {
  const size_t n = points.size();
  if (n < 3 || n > static_cast<size_t>(kMaxPieceVertices))
    return "needs 3 to 8 vertices but has " + std::to_string(n);
  for (Vec2 p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "has a vertex that is not a finite number";
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (Vec2::Distance(points[i], points[j]) < kWeldDistance) return "has two vertices at the same place";

  // Area relative to the first vertex, as Box2D computes it, to keep round-off small.
  float area2 = 0.0f;
  Vec2 lo = points[0], hi = points[0];
  for (size_t i = 1; i + 1 < n; ++i) area2 += Cross(points[i] - points[0], points[i + 1] - points[0]);
  for (Vec2 p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const float area = 0.5f * std::abs(area2);
  const Vec2 extent = hi - lo;
  if (area <= kMinArea || area <= kMinAreaPerSquaredExtent * Dot(extent, extent)) return "has no area";

  // Every turn goes the same way as the winding, and the turns add up to one full turn.
  const float winding = area2 > 0.0f ? 1.0f : -1.0f;
  float turning = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 e0 = points[(i + 1) % n] - points[i];
    const Vec2 e1 = points[(i + 2) % n] - points[(i + 1) % n];
    const float cross = Cross(e0, e1) * winding;
    if (cross < -1e-6f * e0.Length() * e1.Length()) return "is not convex";
    turning += std::atan2(cross, Dot(e0, e1));
  }
  if (std::abs(turning - 2.0f * kPi) > 0.01f) return "is not convex (it winds more than once)";
  return {};
}

}  // namespace zt::engine
