// A body the physics world moves (dynamic, kinematic or static), shaped by the colliders on
// its object and children. After each step it writes its pose to the object's transform; a
// transform moved by game code teleports it before the next step. Angles are degrees.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/physics_material2d.h"

class b2Body;

namespace zt::engine {

class PhysicsWorld;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

enum class RigidbodyConstraints2D : uint8_t {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) == static_cast<uint8_t>(flag);
}

class Rigidbody2D final : public Component {
 public:
  Rigidbody2D() = default;
  explicit Rigidbody2D(RigidbodyType2D type) : type_(type) {}
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }

  // Units per second. Reads exactly (0, 0) once the body sleeps.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  // Degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float drag() const { return drag_; }
  void SetDrag(float linearDamping);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDamping);

  // Mass comes from the colliders' densities and areas while useAutoMass is on (the
  // default: similar densities keep stacks stable); SetMass fixes it and turns that off.
  float mass() const;
  void SetMass(float mass);
  bool useAutoMass() const { return autoMass_; }
  void SetUseAutoMass(bool on);
  // Rotational inertia about the centre of mass (kg·units²).
  float inertia() const;
  Vec2 worldCenterOfMass() const;

  // A body that is not simulated keeps its state but takes no part in the world: it does
  // not move, collide, trigger or show up in queries until simulated again.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool on);

  RigidbodyConstraints2D constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints2D constraints);
  bool freezeRotation() const { return HasConstraint(constraints_, RigidbodyConstraints2D::FreezeRotation); }

  // A body falls asleep 0.5 s after it moves slower than 0.01 units/s and 2°/s; its
  // velocities are then zero. Contacts, forces and teleports wake it.
  bool IsSleeping() const;
  bool IsAwake() const { return !IsSleeping(); }
  void WakeUp();
  void Sleep();
  bool sleepingAllowed() const { return sleepingAllowed_; }
  void SetSleepingAllowed(bool on);

  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  // Torque in N·m (Box2D's units); an impulse changes angular velocity by torque / inertia.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // Moves the body to the target over the next step with the velocity that gets it there,
  // so a kinematic body pushes what is in its way (a teleport would not). The last call
  // before a step wins.
  void MovePosition(Vec2 position);
  void MoveRotation(float degrees);

  // The body's pose; set them to teleport the body (and its transform) at once. The angle
  // is not wrapped: a body that turned twice reads 720.
  Vec2 position() const;
  float rotation() const;
  void SetPosition(Vec2 position);
  void SetRotation(float degrees);

  // A material for every attached collider that has none of its own.
  const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::optional<PhysicsMaterial2D> material);

 private:
  friend class PhysicsWorld;
  friend class Collider2D;

  void Awake() override;
  void OnDestroy() override;

  void CreateBody();
  void DestroyBody();
  bool registered() const { return world_ != nullptr; }
  bool ShouldSimulate() const { return simulated_ && isActiveAndEnabled(); }
  // Before a step: follow the object (enabled state, teleports).
  void SyncFromObject();
  // Around the world's step: MovePosition/MoveRotation and frozen axes.
  void BeginStep(float dt);
  void EndStep();
  // Writes the body's pose to the transform when the body moved.
  void WriteToObject();
  void ApplyMass();
  void ApplyConstraints();
  void RememberFrozenPose();
  // False (with a log line) for a value that would corrupt the world.
  bool CheckFinite(float value, const char* what) const;

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool autoMass_ = true;
  float mass_ = 1.0f;
  bool massDirty_ = false;
  bool simulated_ = true;
  bool sleepingAllowed_ = true;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  std::optional<PhysicsMaterial2D> material_;

  // Values set before the body exists (an object that is not yet active).
  Vec2 pendingVelocity_;
  float pendingAngularVelocity_ = 0.0f;

  // The transform as last written or read, to spot game code moving it.
  Vec2 syncedPosition_;
  float syncedRotation_ = 0.0f;
  // The body's pose as last written to the transform.
  Vec2 writtenPosition_;
  float writtenAngle_ = 0.0f;
  Vec2 frozenPosition_;

  std::optional<Vec2> moveTarget_;
  std::optional<float> rotateTarget_;  // radians
  bool moving_ = false;
  Vec2 velocityBeforeMove_;
  float angularVelocityBeforeMove_ = 0.0f;
};

}  // namespace zt::engine
