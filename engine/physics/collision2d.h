// What a collision callback receives. Seen from the object being called: `collider` and
// `rigidbody` are the other side's, `otherCollider` and `otherRigidbody` this side's, as
// 2D engines usually name them. Pointers are valid during the callback.
#pragma once

#include <vector>

#include "engine/math.h"

namespace zt::engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
  Vec2 point;               // world position
  Vec2 normal;              // unit normal pointing from the other collider towards this one
  float separation = 0.0f;  // negative while the shapes overlap
};

struct Collision2D {
  Collider2D* collider = nullptr;         // the other collider
  Collider2D* otherCollider = nullptr;    // this side's collider
  Rigidbody2D* rigidbody = nullptr;       // the other's body; nullptr for a static collider
  Rigidbody2D* otherRigidbody = nullptr;  // this side's body
  GameObject* gameObject = nullptr;       // the other object: its body's object when it has one
  // The other side's velocity minus this side's at the contact, taken before the solver
  // answered the impact (so a landing reports its landing speed). Empty on exit.
  Vec2 relativeVelocity;
  std::vector<ContactPoint2D> contacts;  // empty on exit

  float relativeSpeed() const { return relativeVelocity.Length(); }
};

}  // namespace zt::engine
