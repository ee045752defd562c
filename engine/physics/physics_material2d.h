// Surface properties of a collider: how much it grips and how much it bounces. Friction
// of two touching colliders mixes as the square root of the product and bounciness as
// the larger of the two, as Box2D does.
#pragma once

namespace zt::engine {

struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;

  constexpr bool operator==(const PhysicsMaterial2D&) const = default;
};

}  // namespace zt::engine
