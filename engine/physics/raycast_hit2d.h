// One collider hit by a ray: where, with which surface normal, and how far along.
#pragma once

#include "engine/math.h"

namespace zt::engine {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;    // nullptr when nothing was hit
  Rigidbody2D* rigidbody = nullptr;  // the collider's body; nullptr for a static collider
  Vec2 point;                        // world point of the hit
  Vec2 normal;                       // surface normal there, facing the ray
  float distance = 0.0f;             // from the ray's origin; 0 when it starts inside
  float fraction = 0.0f;             // distance / the ray's length

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace zt::engine
