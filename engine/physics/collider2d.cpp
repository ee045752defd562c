/*
 * Keeps a collider's Box2D fixtures in step with its object. Setters only store values or raise
 * shapeVersion_; Sync later compares the current state with built_ and either rebuilds the
 * fixtures or, through applied_, adjusts them in place. Fixtures sit on the attached Rigidbody2D's
 * body or, without one, on a static body of the collider's own, which Sync moves after the object.
 * OverlapPoint bypasses the fixtures and works from the current transforms.
 */
#include "engine/physics/collider2d.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/layer_collision_matrix.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/shape_list.h"
#include "engine/runtime.h"

namespace zt::engine {

Collider2D::~Collider2D() {
  if (world_) world_->Unregister(*this);
}

void Collider2D::Awake() { runtime().physics().Register(*this); }

void Collider2D::OnDestroy() {
  if (world_) world_->Unregister(*this);
}

bool Collider2D::CheckFinite(float value, const char* what) const {
  if (std::isfinite(value)) return true;
  runtime().log().Error(std::string("Collider2D on \"") + gameObject().name() + "\": " + what +
                        " is not a finite number; ignored");
  return false;
}

void Collider2D::SetOffset(Vec2 offset) {
  if (!CheckFinite(offset.x, "offset") || !CheckFinite(offset.y, "offset")) return;
  offset_ = offset;
  MarkShapeChanged();
}

void Collider2D::SetSharedMaterial(std::optional<PhysicsMaterial2D> material) {
  // One bad value rejects the whole material and keeps the old one. Negative values are raised to
  // 0 below, and an empty material returns the collider to its body's or the default.
  if (material && (!CheckFinite(material->friction, "friction") || !CheckFinite(material->bounciness, "bounciness")))
    return;
  if (material) material = PhysicsMaterial2D{std::max(0.0f, material->friction), std::max(0.0f, material->bounciness)};
  material_ = material;
}

PhysicsMaterial2D Collider2D::material() const { return MaterialWith(attachedRigidbody()); }

PhysicsMaterial2D Collider2D::MaterialWith(const Rigidbody2D* body) const {
  if (material_) return *material_;
  if (body && body->sharedMaterial()) return *body->sharedMaterial();
  return {};
}

void Collider2D::SetFriction(float friction) {
  // Starts from the material in effect, so the other value is copied too. If the body supplies
  // friction 0.4 and bounciness 0.2, SetFriction(0.1) gives the collider its own 0.1 and 0.2, and
  // later changes to the body's material no longer reach it.
  PhysicsMaterial2D m = material();
  m.friction = friction;
  SetSharedMaterial(m);
}

void Collider2D::SetBounciness(float bounciness) {
  PhysicsMaterial2D m = material();
  m.bounciness = bounciness;
  SetSharedMaterial(m);
}

void Collider2D::SetDensity(float density) {
  if (!CheckFinite(density, "density")) return;
  density_ = std::max(0.0f, density);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // Starts at the collider's own object, so a body there wins over one on a parent. Unregistered
  // bodies are passed over and the search goes on upward.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* body = dynamic_cast<Rigidbody2D*>(c.get()); body && body->registered()) return body;
  return nullptr;
}

GameObject& Collider2D::reportedObject() const {
  Rigidbody2D* body = attachedRigidbody();
  return body ? body->gameObject() : gameObject();
}

bool Collider2D::OverlapPoint(Vec2 point) const {
  if (!IsFinite(point)) return false;
  ShapeList shapes;
  // The shapes come out in world space, hence the identity transform in the test.
  BuildWorldShapes(shapes);
  b2Transform identity;
  identity.SetIdentity();
  return std::any_of(shapes.shapes().begin(), shapes.shapes().end(),
                     [&](const Shape2D& s) { return AsShape(s).TestPoint(identity, ToB2(point)); });
}

void Collider2D::BuildWorldShapes(ShapeList& out) const {
  const Rigidbody2D* body = attachedRigidbody();
  const Transform& frame = body ? body->transform() : transform();
  // The frame's scale is already in LocalToBodyFrame's result, so the outer map uses scale 1;
  // using it again would turn a scale of 2 into 4.
  BuildShapes(Affine2D::Trs(frame.position(), frame.rotation(), {1.0f, 1.0f}) * LocalToBodyFrame(transform(), frame), out);
}

int Collider2D::EffectiveLayer() const {
  const int layer = gameObject().layer();
  if (IsValidLayer(layer)) return layer;
  runtime().log().Warning("Collider2D on \"" + gameObject().name() + "\": layer " + std::to_string(layer) +
                          " is outside 0..31; it collides as layer 0");
  return 0;
}

void Collider2D::Sync() {
  const bool live = isActiveAndEnabled();
  // A collider that is not live compares with no body and an identity map, so moving its object
  // causes no rebuild.
  Rigidbody2D* body = live ? attachedRigidbody() : nullptr;
  const Affine2D map = live ? LocalToBodyFrame(transform(), body ? body->transform() : transform()) : Affine2D{};
  // The map is relative to the body, so a moving body alone leaves it equal and its fixtures stay
  // in place.
  if (!built_.valid || built_.live != live || built_.body != body || !(built_.map == map) ||
      built_.shapeVersion != shapeVersion_) {
    Rebuild(live, body, map);
  } else {
    UpdateFixtures();
  }

  if (!ownBody_) return;
  const Vec2 p = transform().position();
  const float degrees = transform().rotation();
  if (p == ownBodyPosition_ && degrees == ownBodyRotation_) return;
  ownBodyPosition_ = p;
  ownBodyRotation_ = degrees;
  // The new pose is remembered even when it is not finite; the Box2D body then stays where it was.
  if (!IsFinite(p) || !std::isfinite(degrees)) return;
  WakeTouching(ownBody_);
  ownBody_->SetTransform(ToB2(p), degrees * kDegToRad);
}

void Collider2D::Rebuild(bool live, Rigidbody2D* body, const Affine2D& map) {
  // Must run before built_ is overwritten, because it marks the mass of the old body in
  // built_.body as outdated.
  DestroyFixtures();
  built_ = {true, live, body, map, shapeVersion_};
  // Comes after the fixtures are gone: destroying a Box2D body frees its fixtures, which would
  // leave dangling pointers in fixtures_.
  if (!live || body) DestroyOwnBody();
  if (!live) return;

  b2Body* target = nullptr;
  if (body) {
    target = body->body_;
    body->massDirty_ = true;
    target->SetAwake(true);
  } else {
    if (!ownBody_) {
      ownBodyPosition_ = transform().position();
      ownBodyRotation_ = transform().rotation();
      b2BodyDef def;
      def.type = b2_staticBody;
      if (IsFinite(ownBodyPosition_) && std::isfinite(ownBodyRotation_)) {
        def.position = ToB2(ownBodyPosition_);
        def.angle = ownBodyRotation_ * kDegToRad;
      }
      ownBody_ = world_->world_->CreateBody(&def);
    }
    target = ownBody_;
  }

  applied_ = {MaterialWith(body), density_, isTrigger_, gameObject().layer(), EffectiveLayer()};
  ShapeList shapes;
  BuildShapes(map, shapes);
  for (const Shape2D& shape : shapes.shapes()) {
    b2FixtureDef def;
    def.shape = &AsShape(shape);
    def.friction = applied_.material.friction;
    def.restitution = applied_.material.bounciness;
    def.density = applied_.density;
    def.isSensor = applied_.trigger;
    // Lets ColliderOf find the way back from a fixture to its collider.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixtures_.push_back(target->CreateFixture(&def));
  }
}

void Collider2D::UpdateFixtures() {
  // Also the way out for a collider that is not live or whose shape came out empty; the code below
  // uses fixtures_.front().
  if (fixtures_.empty()) return;
  const PhysicsMaterial2D m = MaterialWith(built_.body);
  if (m != applied_.material) {
    applied_.material = m;
    for (b2Fixture* f : fixtures_) {
      f->SetFriction(m.friction);
      f->SetRestitution(m.bounciness);
    }
    // Contacts keep the mix they were made with until told otherwise.
    for (b2ContactEdge* e = fixtures_.front()->GetBody()->GetContactList(); e; e = e->next) {
      b2Contact* c = e->contact;
      // The list covers the whole body, which may carry other colliders, so contacts without this
      // one are skipped.
      if (ColliderOf(c->GetFixtureA()) != this && ColliderOf(c->GetFixtureB()) != this) continue;
      c->ResetFriction();
      c->ResetRestitution();
    }
  }
  if (isTrigger_ != applied_.trigger) {
    applied_.trigger = isTrigger_;
    for (b2Fixture* f : fixtures_) {
      WakeTouching(f->GetBody(), f);  // what rests on a collider turning trigger must fall
      f->SetSensor(isTrigger_);
    }
  }
  if (density_ != applied_.density) {
    applied_.density = density_;
    for (b2Fixture* f : fixtures_) f->SetDensity(density_);
    // Box2D does not recompute a body's mass when a fixture's density changes, so the body is
    // marked for it.
    if (built_.body) built_.body->massDirty_ = true;
  }
  // Compares the raw layer, not the effective one, so an invalid layer such as 40 logs its warning
  // when it is set and not on every Sync.
  if (gameObject().layer() != applied_.rawLayer) {
    applied_.rawLayer = gameObject().layer();
    applied_.layer = EffectiveLayer();
    // Makes Box2D ask the contact filter again for pairs that already exist.
    for (b2Fixture* f : fixtures_) f->Refilter();
    fixtures_.front()->GetBody()->SetAwake(true);
  }
}

void Collider2D::DestroyFixtures() {
  if (fixtures_.empty()) return;
  for (b2Fixture* f : fixtures_) {
    b2Body* body = f->GetBody();
    // Must precede DestroyFixture, which removes the contacts that tell which neighbours to wake.
    WakeTouching(body, f);
    body->DestroyFixture(f);
  }
  fixtures_.clear();
  if (built_.body) built_.body->massDirty_ = true;
}

void Collider2D::DestroyOwnBody() {
  if (!ownBody_) return;
  WakeTouching(ownBody_);
  world_->world_->DestroyBody(ownBody_);
  ownBody_ = nullptr;
}

}  // namespace zt::engine
