/*
 * Checks its input before building a Box2D shape, so a rejected piece returns false and leaves the
 * list as it was.
 */
#include "engine/physics/shape_list.h"

#include <cmath>

#include "engine/physics/convex_piece.h"

namespace zt::engine {

bool ShapeList::AddPolygon(std::span<const Vec2> points) {
  // Comes before the copy, because the check also keeps the point count within the fixed array.
  if (!CheckConvexPiece(points).empty()) return false;
  b2Vec2 vertices[kMaxPieceVertices];
  for (size_t i = 0; i < points.size(); ++i) vertices[i] = {points[i].x, points[i].y};
  b2PolygonShape polygon;
  polygon.Set(vertices, static_cast<int32>(points.size()));
  shapes_.emplace_back(polygon);
  return true;
}

bool ShapeList::AddCircle(Vec2 center, float radius) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius) || radius <= 0.0f)
    return false;
  b2CircleShape circle;
  circle.m_p = {center.x, center.y};
  circle.m_radius = radius;
  shapes_.emplace_back(circle);
  return true;
}

}  // namespace zt::engine
