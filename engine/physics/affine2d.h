// A 2D affine map (rotation, scale, shear, translation). Colliders use it to carry their
// shapes from their object's local space into the frame of the body they belong to, so
// that scale and child offsets end up in the physics shapes.
#pragma once

#include "engine/math.h"

namespace zt::engine {

class Transform;

struct Affine2D {
  // p' = [m00 m01; m10 m11] p + t
  float m00 = 1.0f, m01 = 0.0f, m10 = 0.0f, m11 = 1.0f;
  Vec2 t;

  Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + t.x, m10 * p.x + m11 * p.y + t.y}; }
  // This map applied after `inner`.
  Affine2D operator*(const Affine2D& inner) const;
  // The largest stretch along the two local axes (a circle's radius grows by it).
  float MaxAxisScale() const;
  bool operator==(const Affine2D&) const = default;

  // Scale, then rotate (degrees), then translate: one Transform's local step.
  static Affine2D Trs(Vec2 translation, float degrees, Vec2 scale);
  static Affine2D Scale(Vec2 scale) { return Trs({}, 0.0f, scale); }
};

// Maps `from`'s local space into `frame`'s body frame: `frame`'s world position and
// rotation, with `frame`'s world scale applied. `frame` is `from` or one of its ancestors.
// Built from local values only, so it does not jitter while the body moves.
Affine2D LocalToBodyFrame(const Transform& from, const Transform& frame);

}  // namespace zt::engine
