// The Box2D shapes a collider is made of, in the frame they are built for. Pieces that
// would break Box2D (a scale of zero, a degenerate box) are left out instead of added.
#pragma once

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <span>
#include <variant>
#include <vector>

#include "engine/math.h"

namespace zt::engine {

using Shape2D = std::variant<b2PolygonShape, b2CircleShape>;

class ShapeList {
 public:
  // False (and nothing added) when the points are not a usable convex piece.
  bool AddPolygon(std::span<const Vec2> points);
  bool AddCircle(Vec2 center, float radius);

  const std::vector<Shape2D>& shapes() const { return shapes_; }
  bool empty() const { return shapes_.empty(); }

 private:
  std::vector<Shape2D> shapes_;
};

// The shape behind either alternative, for calls that take a b2Shape.
inline const b2Shape& AsShape(const Shape2D& s) {
  return std::visit([](const auto& shape) -> const b2Shape& { return shape; }, s);
}

}  // namespace zt::engine
