/*
 * Holds a rectangle's size and turns it into a four-cornered polygon when shapes are built.
 */
#include "engine/physics/box_collider2d.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/shape_list.h"
#include "engine/runtime.h"

namespace zt::engine {

void BoxCollider2D::SetSize(Vec2 size) {
  // A rejected size leaves the old one and the shape version untouched, so no rebuild follows.
  if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0.0f || size.y < 0.0f) {
    runtime().log().Error("BoxCollider2D on \"" + gameObject().name() + "\": a size must be finite and not negative; ignored");
    return;
  }
  size_ = size;
  MarkShapeChanged();
}

void BoxCollider2D::BuildShapes(const Affine2D& map, ShapeList& out) const {
  const Vec2 h = size_ * 0.5f;
  const Vec2 c = offset();
  // Each corner is mapped on its own, so rotation and shear from parent objects carry into the
  // polygon.
  const Vec2 corners[4] = {map.Apply(c + Vec2{-h.x, -h.y}), map.Apply(c + Vec2{h.x, -h.y}),
                           map.Apply(c + Vec2{h.x, h.y}), map.Apply(c + Vec2{-h.x, h.y})};
  out.AddPolygon(corners);  // a zero size or scale leaves no shape
}

}  // namespace zt::engine
