/*
 * Runs the Box2D world for the registered bodies and colliders. Step and the queries first pull
 * scene changes in through SyncFromScene, and Step then simulates, lets the bodies finish and
 * calls contact callbacks last. Mass changes are only flagged while colliders sync and are applied
 * together by FlushMass. Bodies and colliders are held as raw pointers, so each must be
 * unregistered before it is freed while the world lives.
 */
#include "engine/physics/physics_world.h"

#include <box2d/b2_body.h>
#include <box2d/b2_common.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/physics/box2d_convert.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/layer_contact_filter.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"

namespace zt::engine {

// The settle check reads "velocity exactly zero", which Box2D gives once a body sleeps; these
// are the sleep rules it relies on (0.5 s below 0.01 units/s and 2°/s), fixed when Box2D was built.
static_assert(b2_timeToSleep == 0.5f, "bodies must sleep after 0.5 s at rest");
static_assert(b2_linearSleepTolerance == 0.01f, "rest means below 0.01 units/s");
static_assert(b2_angularSleepTolerance == 2.0f / 180.0f * b2_pi, "rest means below 2 degrees/s");
static_assert(b2_lengthUnitsPerMeter == 1.0f, "world units are metres");

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime),
      filter_(std::make_unique<LayerContactFilter>(layers_)),
      contacts_(std::make_unique<ContactTracker>()),
      world_(std::make_unique<b2World>(ToB2(settings_.gravity))) {
  // Box2D stores plain pointers to the filter and listener and does not own them. The filter
  // refers to layers_ itself, so later matrix changes reach it directly.
  world_->SetContactFilter(filter_.get());
  world_->SetContactListener(contacts_.get());
  world_->SetAllowSleeping(true);
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every component has left through OnDestroy; these never will.
  for (Rigidbody2D* body : bodies_) {
    // Box2D frees its bodies and fixtures along with its world, so the handles are only dropped
    // here. A component that outlives the world is left with no pointer into it.
    body->world_ = nullptr;
    body->body_ = nullptr;
  }
  for (Collider2D* collider : colliders_) {
    collider->world_ = nullptr;
    collider->fixtures_.clear();
    collider->ownBody_ = nullptr;
  }
}

void PhysicsWorld::Step(float dt) {
  // A zero, negative, infinite or NaN step does nothing at all, not even the scene sync.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  SyncFromScene();
  for (Rigidbody2D* body : bodies_) body->BeginStep(dt);
  // Clears the approach notes that world_->Step is about to fill through PreSolve.
  contacts_->BeginStep();
  world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
  for (Rigidbody2D* body : bodies_) body->EndStep();
  // Last: the callbacks may create, move and destroy anything.
  contacts_->EndStep(*world_);
}

// A gravity that is not finite leaves the old one in force. Box2D's SetGravity does not itself
// wake sleeping bodies.
void PhysicsWorld::SetGravity(Vec2 gravity) {
  if (!IsFinite(gravity)) {
    runtime_.log().Error("PhysicsWorld: gravity must be finite; ignored");
    return;
  }
  settings_.gravity = gravity;
  world_->SetGravity(ToB2(gravity));
}

// Values below 1 become 1, and the next Step uses them.
void PhysicsWorld::SetIterations(int velocityIterations, int positionIterations) {
  settings_.velocityIterations = std::max(1, velocityIterations);
  settings_.positionIterations = std::max(1, positionIterations);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (!IsValidLayer(layerA) || !IsValidLayer(layerB)) {
    runtime_.log().Error("PhysicsWorld: SetLayerCollision(" + std::to_string(layerA) + ", " + std::to_string(layerB) +
                         ") needs layers 0..31; ignored");
    return;
  }
  // An unchanged setting returns early, so repeated calls do not wake sleeping bodies.
  if (layers_.Get(layerA, layerB) == collide) return;
  layers_.Set(layerA, layerB, collide);
  // Existing contacts are filtered again and new ones looked for; sleepers must notice too.
  for (Collider2D* c : colliders_) {
    // Compares the applied layer because that is the one LayerContactFilter reads.
    if (c->applied_.layer != layerA && c->applied_.layer != layerB) continue;
    for (b2Fixture* f : c->fixtures_) {
      f->Refilter();
      f->GetBody()->SetAwake(true);
    }
  }
}

// The ranges are tested first because the matrix would read row 0 for an invalid first layer.
bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
  return IsValidLayer(layerA) && IsValidLayer(layerB) && layers_.Get(layerA, layerB);
}

void PhysicsWorld::Register(Rigidbody2D& body) {
  body.world_ = this;
  bodies_.push_back(&body);
  body.CreateBody();
  // Colliders registered before this body get a chance to attach to it.
  SyncCollidersOf(body);
}

void PhysicsWorld::Unregister(Rigidbody2D& body) {
  std::erase(bodies_, &body);
  // Must come before DestroyBody: Box2D deletes a body's fixtures with it, which would leave the
  // colliders holding dangling fixture pointers.
  for (Collider2D* c : colliders_) {
    if (c->built_.body != &body) continue;
    c->DestroyFixtures();
    c->built_ = {};
  }
  body.DestroyBody();
  body.world_ = nullptr;
}

void PhysicsWorld::Register(Collider2D& collider) {
  collider.world_ = this;
  // Ids are handed out in rising order and not reused, so a collider registered again gets a new
  // one. Contact pairs and query results are ordered by them.
  collider.id_ = nextId_++;
  colliders_.push_back(&collider);
  collider.Sync();
  FlushMass();
}

// The collider keeps its id_, by which ForgetCollider finds its pairs once the fixtures are gone.
void PhysicsWorld::Unregister(Collider2D& collider) {
  collider.DestroyFixtures();
  collider.DestroyOwnBody();
  collider.built_ = {};
  std::erase(colliders_, &collider);
  collider.world_ = nullptr;
  FlushMass();
  // Last, as it calls the other sides back.
  contacts_->ForgetCollider(collider);
}

void PhysicsWorld::SyncCollidersOf(Rigidbody2D& body) {
  for (Collider2D* c : body.gameObject().GetComponentsInChildren<Collider2D>(true))
    if (c->registered()) c->Sync();
  // Waits until all the colliders have synced, so one ApplyMass covers them together.
  if (body.massDirty_) body.ApplyMass();
}

void PhysicsWorld::SyncFromScene() {
  for (Rigidbody2D* body : bodies_) body->SyncFromObject();
  for (Collider2D* collider : colliders_) collider->Sync();
  FlushMass();
}

void PhysicsWorld::FlushMass() {
  for (Rigidbody2D* body : bodies_)
    if (body->massDirty_) body->ApplyMass();
}

// Hashes the exact float bits, so 0 and -0 differ and even tiny drift shows. Bodies are mixed in
// registration order, so two runs must register them alike to compare equal.
uint64_t PhysicsWorld::StateHash() const {
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  auto mix = [&hash](float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    // Takes the lowest byte first by shifting, which gives the same hash whatever the machine's
    // byte order.
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xFFu;
      hash *= 1099511628211ULL;
    }
  };
  for (const Rigidbody2D* body : bodies_) {
    if (!body->body_) continue;
    const b2Body& b = *body->body_;
    for (float v : {b.GetPosition().x, b.GetPosition().y, b.GetAngle(), b.GetLinearVelocity().x,
                    b.GetLinearVelocity().y, b.GetAngularVelocity()})
      mix(v);
  }
  return hash;
}

}  // namespace zt::engine
