/*
 * Composes and builds the affine maps that place a collider's shape in its body's frame.
 */
#include "engine/physics/affine2d.h"

#include <algorithm>
#include <cmath>

#include "engine/transform.h"

namespace zt::engine {

Affine2D Affine2D::operator*(const Affine2D& in) const {
  Affine2D r;
  r.m00 = m00 * in.m00 + m01 * in.m10;
  r.m01 = m00 * in.m01 + m01 * in.m11;
  r.m10 = m10 * in.m00 + m11 * in.m10;
  r.m11 = m10 * in.m01 + m11 * in.m11;
  // The inner translation passes through the outer map as a point, picking up its rotation, scale
  // and shift.
  r.t = Apply(in.t);
  return r;
}

float Affine2D::MaxAxisScale() const {
  return std::max(std::sqrt(m00 * m00 + m10 * m10), std::sqrt(m01 * m01 + m11 * m11));
}

Affine2D Affine2D::Trs(Vec2 translation, float degrees, Vec2 scale) {
  const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  Affine2D a;
  a.m00 = c * scale.x;
  a.m01 = -s * scale.y;
  a.m10 = s * scale.x;
  a.m11 = c * scale.y;
  a.t = translation;
  return a;
}

Affine2D LocalToBodyFrame(const Transform& from, const Transform& frame) {
  Affine2D map;
  // Each parent's step goes on the left, so it applies after its child's. With a child at (1, 0)
  // scaled by 3 under a frame scaled by 2, the point (1, 0) goes to (4, 0), then (8, 0).
  for (const Transform* t = &from; t != nullptr && t != &frame; t = t->parent())
    map = Affine2D::Trs(t->localPosition(), t->localRotation(), t->localScale()) * map;
  return Affine2D::Scale(frame.lossyScale()) * map;
}

}  // namespace zt::engine
