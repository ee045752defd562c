#include "match/animals/animal_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/convex_piece.h"

namespace zt::match {

namespace {
using engine::Vec2;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

std::string ValidatePiece(const std::vector<Vec2>& points) {
  // What the physics engine needs first, then the stricter rules of animal content.
  if (std::string error = engine::CheckConvexPiece(points); !error.empty()) return error;
  if (PolygonArea(points) <= 0.0f) return "is not counter-clockwise";
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
    if (std::abs(a.x) > kMaxPieceCoordinate || std::abs(a.y) > kMaxPieceCoordinate)
      return "reaches further than 5 units from the origin";
    if ((b - a).Length() < kMinPieceEdge) return "has an edge shorter than 0.01";
    // The physics engine would drop a vertex on a straight line; the content should not have it.
    if (Cross(b - a, c - b) <= 1e-6f) return "has three vertices on a line";
  }
  if (const float width = PolygonMinWidth(points); width < kMinPieceWidth)
    return "is thinner than 0.04 (" + std::to_string(width) + ")";
  return {};
}

float PolygonArea(const std::vector<Vec2>& points) {
  float twice = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) twice += Cross(points[i], points[(i + 1) % points.size()]);
  return twice * 0.5f;
}

float PolygonMinWidth(const std::vector<Vec2>& points) {
  // For a convex polygon the narrowest strip lies flush with one of its edges.
  float best = std::numeric_limits<float>::max();
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % n];
    const float len = (b - a).Length();
    if (len <= 0.0f) return 0.0f;
    float far = 0.0f;
    for (const Vec2& p : points) far = std::max(far, std::abs(Cross(b - a, p - a)) / len);
    best = std::min(best, far);
  }
  return n ? best : 0.0f;
}

engine::Rect PiecesBounds(const std::vector<AnimalPiece>& pieces) {
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (const AnimalPiece& piece : pieces)
    for (const Vec2& p : piece.points) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  if (minX > maxX) return {};
  return {{(minX + maxX) * 0.5f, (minY + maxY) * 0.5f}, {maxX - minX, maxY - minY}};
}

}  // namespace zt::match
