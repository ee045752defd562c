/*
 * Holds a circle's radius and turns it into a mapped circle when shapes are built.
 */
#include "engine/physics/circle_collider2d.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/shape_list.h"
#include "engine/runtime.h"

namespace zt::engine {

void CircleCollider2D::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0.0f) {
    runtime().log().Error("CircleCollider2D on \"" + gameObject().name() + "\": a radius must be finite and not negative; ignored");
    return;
  }
  radius_ = radius;
  MarkShapeChanged();
}

void CircleCollider2D::BuildShapes(const Affine2D& map, ShapeList& out) const {
  // The circle stays round under uneven scale: radius 0.5 scaled by (2, 3) becomes 1.5.
  out.AddCircle(map.Apply(offset()), radius_ * map.MaxAxisScale());
}

}  // namespace zt::engine
