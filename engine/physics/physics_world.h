// The runtime's 2D physics world on Box2D: the objects' bodies and colliders, the layer
// matrix, the fixed step with its collision and trigger callbacks, and overlap and ray
// queries. Same binary, same inputs, same result: a settled-scene hash is a regression check.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/physics/query_filter.h"
#include "engine/physics/raycast_hit2d.h"

class b2Shape;
class b2World;

namespace zt::engine {

class Runtime;
class Collider2D;
class Rigidbody2D;
class ContactTracker;
class LayerContactFilter;

struct PhysicsSettings {
  Vec2 gravity{0.0f, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  // One fixed step: follow the objects, simulate `dt` seconds, write poses back, then run
  // the collision and trigger callbacks (outside Box2D, so they may change the world).
  void Step(float dt);

  const PhysicsSettings& settings() const { return settings_; }
  Vec2 gravity() const { return settings_.gravity; }
  void SetGravity(Vec2 gravity);
  void SetIterations(int velocityIterations, int positionIterations);

  // Layers are the objects' `layer()` (0..31); every pair collides by default.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;

  // Queries see the objects where they stand now, including moves made since the last step.
  // Results come in creation order (rays: nearest first), one entry per collider.
  Collider2D* OverlapPoint(Vec2 point, QueryFilter filter = {});
  std::vector<Collider2D*> OverlapPointAll(Vec2 point, QueryFilter filter = {});
  Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter = {});
  std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter = {});
  Collider2D* OverlapCircle(Vec2 center, float radius, QueryFilter filter = {});
  std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, QueryFilter filter = {});
  // Colliders overlapping `collider`'s shapes where its object stands, leaving out the
  // collider itself and the others of its body. Works for a body that is not simulated.
  std::vector<Collider2D*> OverlapCollider(Collider2D& collider, QueryFilter filter = {});
  // A ray that starts inside a collider hits it at distance 0.
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kRayInfinity, QueryFilter filter = {});
  std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kRayInfinity,
                                       QueryFilter filter = {});

  // Hash of every body's pose and velocity, bit for bit, in creation order.
  uint64_t StateHash() const;

  static constexpr float kRayInfinity = std::numeric_limits<float>::infinity();

 private:
  friend class Rigidbody2D;
  friend class Collider2D;

  void Register(Rigidbody2D& body);
  void Unregister(Rigidbody2D& body);
  void Register(Collider2D& collider);
  void Unregister(Collider2D& collider);
  // Brings every body and fixture in line with the objects (structure, state, teleports).
  void SyncFromScene();
  void SyncCollidersOf(Rigidbody2D& body);
  // Box2D resets mass on every fixture change; bodies with a set mass get it back here.
  void FlushMass();
  bool Accepts(Collider2D* collider, QueryFilter filter) const;
  std::vector<Collider2D*> OverlapShape(const b2Shape& shape, QueryFilter filter);

  Runtime& runtime_;
  PhysicsSettings settings_;
  LayerCollisionMatrix layers_;
  std::unique_ptr<LayerContactFilter> filter_;
  std::unique_ptr<ContactTracker> contacts_;
  std::unique_ptr<b2World> world_;  // last: destroyed before the listeners it points to
  std::vector<Rigidbody2D*> bodies_;       // creation order
  std::vector<Collider2D*> colliders_;     // creation order
  uint64_t nextId_ = 1;
};

}  // namespace zt::engine
