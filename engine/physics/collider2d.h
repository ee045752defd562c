// Base of the 2D colliders: an object's shape in the physics world, scaled with the object.
// It belongs to the nearest Rigidbody2D on its object or above; without one it is static.
// Triggers report overlaps instead of colliding.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/affine2d.h"
#include "engine/physics/physics_material2d.h"

class b2Body;
class b2Fixture;

namespace zt::engine {

class PhysicsWorld;
class Rigidbody2D;
class ShapeList;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // Box2D makes contacts only where a dynamic body takes part: two static or kinematic
  // colliders never collide or trigger each other.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool on) { isTrigger_ = on; }

  // Shifts the shape in the object's local space (before its scale).
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);

  // The collider's own material; without one the body's shared material, else the default.
  const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::optional<PhysicsMaterial2D> material);
  PhysicsMaterial2D material() const;
  void SetFriction(float friction);
  void SetBounciness(float bounciness);

  // Mass per unit area, used while the body computes its mass (useAutoMass).
  float density() const { return density_; }
  void SetDensity(float density);

  // The body this collider moves with; nullptr for a static collider.
  Rigidbody2D* attachedRigidbody() const;
  // The object a collision with this collider is reported as: its body's object if any.
  GameObject& reportedObject() const;
  // Whether the collider's shapes, where its object stands now, contain the point.
  bool OverlapPoint(Vec2 point) const;

  // Physics world bookkeeping, in creation order.
  uint64_t physicsId() const { return id_; }

 protected:
  // Adds the collider's shapes, given in the object's local space (offset included),
  // through `map` into the frame they are built for.
  virtual void BuildShapes(const Affine2D& map, ShapeList& out) const = 0;
  // Tells the world the geometry changed.
  void MarkShapeChanged() { ++shapeVersion_; }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  friend class LayerContactFilter;
  friend class ContactTracker;

  void Awake() override;
  void OnDestroy() override;

  bool registered() const { return world_ != nullptr; }
  // Brings the fixtures in line with the collider and its object (before steps and queries).
  void Sync();
  void Rebuild(bool live, Rigidbody2D* body, const Affine2D& map);
  void UpdateFixtures();
  void DestroyFixtures();
  void DestroyOwnBody();
  // The collider's shapes in world space, where its object stands now.
  void BuildWorldShapes(ShapeList& out) const;
  int EffectiveLayer() const;
  PhysicsMaterial2D MaterialWith(const Rigidbody2D* body) const;
  bool CheckFinite(float value, const char* what) const;

  PhysicsWorld* world_ = nullptr;
  uint64_t id_ = 0;
  bool isTrigger_ = false;
  Vec2 offset_;
  std::optional<PhysicsMaterial2D> material_;
  float density_ = 1.0f;
  uint32_t shapeVersion_ = 0;

  // What the fixtures were built from; a difference means rebuild.
  struct Built {
    bool valid = false;
    bool live = false;
    Rigidbody2D* body = nullptr;
    Affine2D map;
    uint32_t shapeVersion = 0;
  } built_;
  // What the fixtures carry now; a difference means update in place.
  struct Applied {
    PhysicsMaterial2D material;
    float density = 1.0f;
    bool trigger = false;
    int rawLayer = 0;
    int layer = 0;
  } applied_;

  std::vector<b2Fixture*> fixtures_;
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
  Vec2 ownBodyPosition_;
  float ownBodyRotation_ = 0.0f;
};

}  // namespace zt::engine
