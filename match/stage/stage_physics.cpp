/*
 * Writes the friction to each collider and, when the ground has a body, to that body's shared
 * material, which is copied first so its other properties survive.
 */
#include "match/stage/stage_physics.h"

#include "engine/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace zt::match {

void SetGroundFriction(engine::GameObject& ground, float friction) {
  for (engine::Collider2D* collider : ground.GetComponents<engine::Collider2D>()) collider->SetFriction(friction);
  if (auto* body = ground.GetComponent<engine::Rigidbody2D>()) {
    engine::PhysicsMaterial2D material = body->sharedMaterial().value_or(engine::PhysicsMaterial2D{});
    material.friction = friction;
    body->SetSharedMaterial(material);
  }
}

}  // namespace zt::match
