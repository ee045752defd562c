/*
 * Ties an object's transform to a Box2D body and keeps the two in step. Around each world step,
 * SyncFromObject carries moves of the transform to the body, BeginStep turns move targets into
 * velocities, and EndStep lands on the targets, restores frozen axes and writes the pose back. The
 * synced pose tells outside moves from the body's own, and the written pose tells whether the body
 * moved at all. Setters store their value and also pass it to the body if there is one. Box2D
 * works in radians, the public calls in degrees.
 */
#include "engine/physics/rigidbody2d.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"

namespace zt::engine {
namespace {

b2BodyType BodyTypeToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

}  // namespace

// Repeats the OnDestroy step, so the world keeps no pointer to a freed body if that call never
// came.
Rigidbody2D::~Rigidbody2D() {
  if (world_) world_->Unregister(*this);
}

// The first body to register on an object wins. A later one keeps a null body_, so its setters
// only store values and its pose reads come from the transform.
void Rigidbody2D::Awake() {
  for (Rigidbody2D* other : gameObject().GetComponents<Rigidbody2D>()) {
    if (other != this && other->registered()) {
      runtime().log().Error("Rigidbody2D: \"" + gameObject().name() + "\" already has a body; the second one is ignored");
      return;
    }
  }
  runtime().physics().Register(*this);
}

void Rigidbody2D::OnDestroy() {
  if (world_) world_->Unregister(*this);
}

bool Rigidbody2D::CheckFinite(float value, const char* what) const {
  if (std::isfinite(value)) return true;
  runtime().log().Error(std::string("Rigidbody2D on \"") + gameObject().name() + "\": " + what +
                        " is not a finite number; ignored");
  return false;
}

// Needs world_ set first. Settings made before this point, pending velocities included, go into
// the definition, so the body starts with them.
void Rigidbody2D::CreateBody() {
  Vec2 p = transform().position();
  float degrees = transform().rotation();
  if (!IsFinite(p) || !std::isfinite(degrees)) {
    runtime().log().Error("Rigidbody2D on \"" + gameObject().name() + "\": the transform is not finite; body placed at the origin");
    p = {};
    degrees = 0.0f;
  }
  b2BodyDef def;
  def.type = BodyTypeToB2(type_);
  def.position = ToB2(p);
  def.angle = degrees * kDegToRad;
  def.linearVelocity = ToB2(pendingVelocity_);
  def.angularVelocity = pendingAngularVelocity_ * kDegToRad;
  def.linearDamping = drag_;
  def.angularDamping = angularDrag_;
  def.allowSleep = sleepingAllowed_;
  def.fixedRotation = freezeRotation();
  def.gravityScale = gravityScale_;
  def.enabled = ShouldSimulate();
  body_ = world_->world_->CreateBody(&def);
  syncedPosition_ = transform().position();
  syncedRotation_ = transform().rotation();
  // Taken from the body, so WriteToObject leaves the transform alone until the body really moves.
  writtenPosition_ = FromB2(body_->GetPosition());
  writtenAngle_ = body_->GetAngle();
  RememberFrozenPose();
}

void Rigidbody2D::DestroyBody() {
  if (!body_) return;
  // Must come before the destruction, since the body's contacts, which link it to its neighbours,
  // go with it.
  WakeTouching(body_);
  world_->world_->DestroyBody(body_);
  body_ = nullptr;
}

void Rigidbody2D::SyncFromObject() {
  if (!body_) return;
  const bool simulate = ShouldSimulate();
  if (body_->IsEnabled() != simulate) {
    if (!simulate) WakeTouching(body_);
    body_->SetEnabled(simulate);
  }
  const Vec2 p = transform().position();
  const float degrees = transform().rotation();
  // Exact comparison works because WriteToObject stores what the transform reads back, so a pose
  // written by the body itself is not taken for a move.
  if (p == syncedPosition_ && degrees == syncedRotation_) return;
  syncedPosition_ = p;
  syncedRotation_ = degrees;
  if (!IsFinite(p) || !std::isfinite(degrees)) {
    runtime().log().Error("Rigidbody2D on \"" + gameObject().name() + "\": the transform is not finite; the body stays");
    return;
  }
  // Game code moved the object: teleport, and wake whatever rested on the old place.
  WakeTouching(body_);
  body_->SetTransform(ToB2(p), degrees * kDegToRad);
  body_->SetAwake(true);
  writtenPosition_ = FromB2(body_->GetPosition());
  writtenAngle_ = body_->GetAngle();
  RememberFrozenPose();
}

// Static and disabled bodies get no velocity here, but EndStep still puts them on their target, so
// for them a move acts as a jump.
void Rigidbody2D::BeginStep(float dt) {
  if (!body_ || !body_->IsEnabled() || type_ == RigidbodyType2D::Static) return;
  if (moveTarget_ || rotateTarget_) {
    velocityBeforeMove_ = FromB2(body_->GetLinearVelocity());
    angularVelocityBeforeMove_ = body_->GetAngularVelocity();
    // Velocity is distance over time: from x = 1 to a target of 1.5 with dt = 0.02 it is 25
    // units/s. dt must not be 0.
    const b2Vec2 v = moveTarget_ ? (1.0f / dt) * (ToB2(*moveTarget_) - body_->GetPosition())
                                 : body_->GetLinearVelocity();
    // Angles are not wrapped: from 350 degrees to a target of 10 the body turns back through 340,
    // not forward through 20.
    const float w = rotateTarget_ ? (*rotateTarget_ - body_->GetAngle()) / dt : body_->GetAngularVelocity();
    body_->SetAwake(true);
    body_->SetLinearVelocity(v);
    body_->SetAngularVelocity(w);
    moving_ = true;
  }
  // Clears speed along frozen axes before the solver runs. Gravity and contacts can add some
  // during the step, which EndStep takes out again.
  if (type_ == RigidbodyType2D::Dynamic) {
    b2Vec2 v = body_->GetLinearVelocity();
    if (HasConstraint(constraints_, RigidbodyConstraints2D::FreezePositionX)) v.x = 0.0f;
    if (HasConstraint(constraints_, RigidbodyConstraints2D::FreezePositionY)) v.y = 0.0f;
    if (v != body_->GetLinearVelocity()) body_->SetLinearVelocity(v);
  }
}

void Rigidbody2D::EndStep() {
  if (!body_) return;
  if (moving_ || moveTarget_ || rotateTarget_) {
    // Land exactly on the target; the move's velocity was for this step only.
    const b2Vec2 p = moveTarget_ ? ToB2(*moveTarget_) : body_->GetPosition();
    const float a = rotateTarget_ ? *rotateTarget_ : body_->GetAngle();
    body_->SetTransform(p, a);
    if (moving_) {
      // Brings back the speed from before the move, so a body does not fly on at 25 units/s after
      // arriving.
      body_->SetLinearVelocity(ToB2(velocityBeforeMove_));
      body_->SetAngularVelocity(angularVelocityBeforeMove_);
    }
    moving_ = false;
    moveTarget_.reset();
    rotateTarget_.reset();
    // A move also shifts the frozen position: with X frozen at 2 and a target of 5, the body lands
    // on 5 and is held there. Without this the code below would pull it back to 2.
    RememberFrozenPose();
  }
  if (type_ == RigidbodyType2D::Dynamic && body_->IsEnabled()) {
    const bool fx = HasConstraint(constraints_, RigidbodyConstraints2D::FreezePositionX);
    const bool fy = HasConstraint(constraints_, RigidbodyConstraints2D::FreezePositionY);
    b2Vec2 p = body_->GetPosition();
    b2Vec2 v = body_->GetLinearVelocity();
    if (fx) p.x = frozenPosition_.x, v.x = 0.0f;
    if (fy) p.y = frozenPosition_.y, v.y = 0.0f;
    if (p != body_->GetPosition()) body_->SetTransform(p, body_->GetAngle());
    if (v != body_->GetLinearVelocity()) body_->SetLinearVelocity(v);
  }
  WriteToObject();
}

void Rigidbody2D::WriteToObject() {
  const Vec2 p = FromB2(body_->GetPosition());
  const float a = body_->GetAngle();
  // A resting or sleeping body keeps its exact pose, so its transform is not written again.
  if (p == writtenPosition_ && a == writtenAngle_) return;
  writtenPosition_ = p;
  writtenAngle_ = a;
  transform().SetPosition(p);
  transform().SetRotation(a * kRadToDeg);
  // Read back: a parent's inverse may round, and the next step must not see a move.
  syncedPosition_ = transform().position();
  syncedRotation_ = transform().rotation();
}

void Rigidbody2D::RememberFrozenPose() {
  if (body_) frozenPosition_ = FromB2(body_->GetPosition());
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type_ == type) return;
  type_ = type;
  if (!body_) return;
  body_->SetType(BodyTypeToB2(type));
  // SetType makes Box2D recompute mass from the densities, so a mass set by hand has to be applied
  // again.
  ApplyMass();
}

Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : pendingVelocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!CheckFinite(v.x, "velocity") || !CheckFinite(v.y, "velocity")) return;
  if (body_) {
    body_->SetLinearVelocity(ToB2(v));  // wakes the body unless v is zero
  } else {
    pendingVelocity_ = v;
  }
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!CheckFinite(degreesPerSecond, "angular velocity")) return;
  if (body_) {
    body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
  } else {
    pendingAngularVelocity_ = degreesPerSecond;
  }
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!CheckFinite(scale, "gravity scale")) return;
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float linearDamping) {
  if (!CheckFinite(linearDamping, "drag")) return;
  drag_ = std::max(0.0f, linearDamping);
  if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float angularDamping) {
  if (!CheckFinite(angularDamping, "angular drag")) return;
  angularDrag_ = std::max(0.0f, angularDamping);
  if (body_) body_->SetAngularDamping(angularDrag_);
}

float Rigidbody2D::mass() const {
  // Box2D keeps the mass of static and kinematic bodies at 0, so a value given to SetMass shows
  // here only while the body is dynamic.
  if (body_) return body_->GetMass();
  return autoMass_ ? 0.0f : mass_;
}

void Rigidbody2D::SetMass(float mass) {
  if (!CheckFinite(mass, "mass")) return;
  if (mass <= 0.0f) {
    runtime().log().Error("Rigidbody2D on \"" + gameObject().name() + "\": mass must be above 0; ignored");
    return;
  }
  mass_ = mass;
  autoMass_ = false;
  ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool on) {
  autoMass_ = on;
  ApplyMass();
}

float Rigidbody2D::inertia() const {
  if (!body_) return 0.0f;
  b2MassData md;
  body_->GetMassData(&md);
  // Box2D reports inertia about the body's origin. Taking off mass times squared centre distance
  // moves it to the centre of mass: 20 - 2 * 9 = 2 for mass 2 at distance 3.
  return md.I - md.mass * b2Dot(md.center, md.center);
}

Vec2 Rigidbody2D::worldCenterOfMass() const { return body_ ? FromB2(body_->GetWorldCenter()) : transform().position(); }

void Rigidbody2D::ApplyMass() {
  massDirty_ = false;
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // Starts again from the densities, so repeated calls do not scale an already scaled mass. With
  // auto mass on, this is the whole job.
  body_->ResetMassData();
  if (autoMass_) return;
  // Keep the shape's distribution (centre, inertia per mass) and scale it to the mass asked for.
  b2MassData md;
  body_->GetMassData(&md);
  const float centre2 = b2Dot(md.center, md.center);
  const float inertiaAtCentre = md.I - md.mass * centre2;
  const float scaled = md.mass > 0.0f ? inertiaAtCentre * (mass_ / md.mass) : 0.0f;
  // Moves the inertia back to the origin, as SetMassData expects. Shape mass 2 at distance 1 with
  // origin inertia 3 has 1 at the centre; for mass 6 that becomes 3, and 3 + 6 = 9 is passed.
  md.I = scaled > 0.0f ? scaled + mass_ * centre2 : 0.0f;
  md.mass = mass_;
  // Box2D asserts a positive inertia once it subtracts the centre term again.
  if (md.I > 0.0f && !(md.I - md.mass * centre2 > 0.0f)) md.I = 0.0f;
  body_->SetMassData(&md);
}

void Rigidbody2D::SetSimulated(bool on) {
  simulated_ = on;
  if (!body_) return;
  // Switching on an inactive or disabled object still leaves the body out, because ShouldSimulate
  // needs both.
  const bool simulate = ShouldSimulate();
  if (body_->IsEnabled() == simulate) return;
  // Disabling drops the contacts, so the neighbours are woken while these still exist.
  if (!simulate) WakeTouching(body_);
  body_->SetEnabled(simulate);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
  constraints_ = constraints;
  ApplyConstraints();
}

void Rigidbody2D::ApplyConstraints() {
  if (!body_) return;
  if (body_->IsFixedRotation() != freezeRotation()) {
    body_->SetFixedRotation(freezeRotation());  // resets the mass data
    ApplyMass();
  }
  // Frozen axes hold the place where the body stands at this call, even if the same constraints
  // are set again.
  RememberFrozenPose();
}

bool Rigidbody2D::IsSleeping() const { return body_ && !body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Box2D also zeroes the velocities and pending forces here.
  if (body_) body_->SetAwake(false);
}

void Rigidbody2D::SetSleepingAllowed(bool on) {
  sleepingAllowed_ = on;
  // Passing false also wakes a sleeping body.
  if (body_) body_->SetSleepingAllowed(on);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // Without a body the force is dropped, unlike a velocity, which is kept for later.
  if (!body_ || !CheckFinite(force.x, "force") || !CheckFinite(force.y, "force")) return;
  if (mode == ForceMode2D::Impulse) {
    // An impulse changes velocity at once, by impulse / mass: 6 on mass 2 adds 3 units/s. A force
    // instead gathers until the next step and acts over its dt.
    body_->ApplyLinearImpulseToCenter(ToB2(force), true);
  } else {
    body_->ApplyForceToCenter(ToB2(force), true);
  }
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  if (!body_ || !CheckFinite(force.x, "force") || !CheckFinite(force.y, "force") ||
      !CheckFinite(worldPoint.x, "force position") || !CheckFinite(worldPoint.y, "force position"))
    return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
  } else {
    body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || !CheckFinite(torque, "torque")) return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyAngularImpulse(torque, true);
  } else {
    body_->ApplyTorque(torque, true);
  }
}

void Rigidbody2D::MovePosition(Vec2 position) {
  if (CheckFinite(position.x, "move target") && CheckFinite(position.y, "move target")) moveTarget_ = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
  // Kept in radians so that BeginStep and EndStep can use it directly with the body's angle.
  if (CheckFinite(degrees, "move rotation")) rotateTarget_ = degrees * kDegToRad;
}

Vec2 Rigidbody2D::position() const { return body_ ? FromB2(body_->GetPosition()) : transform().position(); }

float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRadToDeg : transform().rotation(); }

void Rigidbody2D::SetPosition(Vec2 position) {
  if (!CheckFinite(position.x, "position") || !CheckFinite(position.y, "position")) return;
  transform().SetPosition(position);
  // Goes through the same path as a move by game code, which wakes neighbours and resets the
  // frozen position. Without a body only the transform changes.
  SyncFromObject();
}

void Rigidbody2D::SetRotation(float degrees) {
  if (!CheckFinite(degrees, "rotation")) return;
  transform().SetRotation(degrees);
  SyncFromObject();
}

void Rigidbody2D::SetSharedMaterial(std::optional<PhysicsMaterial2D> material) { material_ = material; }

}  // namespace zt::engine
