/*
 * Collects approach velocities while Box2D steps, then turns the touching contacts into events and
 * delivers them to the components on both sides. EndStep sorts this step's touches by pair key and
 * walks them against pairs_, which is kept in the same order. That walk only queues events, with
 * Describe filling in points and speeds while the contacts are still valid; Dispatch runs after
 * pairs_ has been replaced, so a callback may destroy colliders. BeginStep must come before the
 * world's step, because approach_ is keyed by contact pointers that Box2D can reuse.
 */
#include "engine/physics/contact_tracker.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>

#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace zt::engine {
namespace {

bool IsLive(const GameObject& go) { return go.activeInHierarchy() && !go.destroyed(); }

// Box2D does not put static bodies to sleep, so their awake flag says nothing here. Without the
// type test, a sleeping crate on static ground would still count as awake.
bool IsAwakeBody(const b2Body* body) { return body->GetType() != b2_staticBody && body->IsAwake(); }

// B's velocity minus A's where the shapes touch (their middle when there are two points).
Vec2 RelativeVelocityAt(b2Contact* contact) {
  b2Body* a = contact->GetFixtureA()->GetBody();
  b2Body* b = contact->GetFixtureB()->GetBody();
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  const int count = contact->GetManifold()->pointCount;
  // Without manifold points Box2D leaves the world manifold unfilled, so B's centre is used and
  // wm.points is not read.
  b2Vec2 at = b->GetWorldCenter();
  if (count == 1) at = wm.points[0];
  if (count == 2) at = 0.5f * (wm.points[0] + wm.points[1]);
  // Velocities are taken at the point, so spin counts: a wheel turning in place still has speed at
  // its rim.
  return FromB2(b->GetLinearVelocityFromWorldPoint(at) - a->GetLinearVelocityFromWorldPoint(at));
}

// Calls `fn` on the components of the objects that hear about `collider`'s contacts: its
// own object, then its body's object when that is another one. Live objects only, but
// disabled components too, so that one can switch itself on in response.
template <class Fn>
void ForEachReceiver(Collider2D& collider, Fn&& fn) {
  // Shared pointers keep both objects alive while callbacks run. The second stays null when the
  // body sits on the collider's own object, which would otherwise be told twice.
  std::shared_ptr<GameObject> objects[2] = {collider.gameObject().shared_from_this(), nullptr};
  if (Rigidbody2D* body = collider.attachedRigidbody(); body && &body->gameObject() != objects[0].get())
    objects[1] = body->gameObject().shared_from_this();
  for (const auto& go : objects) {
    // Checked when each object's turn comes, so one destroyed by the first object's callbacks is
    // skipped.
    if (!go || !IsLive(*go)) continue;
    const auto components = go->components();  // callbacks may add components
    for (const auto& c : components)
      if (c->awakened()) fn(*c);
  }
}

}  // namespace

// Box2D calls this before PreSolve. A contact that touches again within a step, or a new one at a
// reused address, must lose its old note, since PreSolve does not overwrite one.
void ContactTracker::BeginContact(b2Contact* contact) { approach_.erase(contact); }

void ContactTracker::EndContact(b2Contact* contact) { approach_.erase(contact); }

// Continuous collision can update a contact several times in one step. try_emplace keeps the first
// value, so an impact at 8 units/s stays 8 even if a later call would read 0. Box2D does not call
// this for sensors.
void ContactTracker::PreSolve(b2Contact* contact, const b2Manifold*) {
  // The first call of a step comes before the solver answers the contact.
  approach_.try_emplace(contact, RelativeVelocityAt(contact));
}

// For example, with old pairs (1,2) and (1,5) and awake touches (1,2) and (3,4), the walk queues
// Stay for (1,2), Exit for (1,5) and Enter for (3,4).
void ContactTracker::EndStep(b2World& world) {
  touches_.clear();
  uint32_t order = 0;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
    // Box2D's list also holds contacts whose bounding boxes overlap while the shapes are still
    // apart.
    if (!c->IsTouching()) continue;
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    const Collider2D* ca = ColliderOf(fa);
    const Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb || ca == cb) continue;
    // Box2D chooses which fixture is A, so the key is put in id order: ids 7 and 3 give key {3, 7}
    // with flip set.
    const bool flip = cb->physicsId() < ca->physicsId();
    const PairKey key = flip ? PairKey{cb->physicsId(), ca->physicsId()} : PairKey{ca->physicsId(), cb->physicsId()};
    touches_.push_back({key, order++, c, flip, fa->IsSensor() || fb->IsSensor(),
                        IsAwakeBody(fa->GetBody()) || IsAwakeBody(fb->GetBody())});
  }
  // std::sort is not stable, so order settles ties between contacts of one pair.
  std::sort(touches_.begin(), touches_.end(),
            [](const Touch& x, const Touch& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });

  // Both lists are ordered by collider ids, so the callbacks come in a stable order.
  std::vector<Pair> next;
  next.reserve(pairs_.size() + 4);
  std::vector<Event> events;
  auto before = pairs_.begin();
  const Touch* touch = touches_.data();
  const Touch* const end = touch + touches_.size();
  while (touch != end || before != pairs_.end()) {
    // The old key sorts before every remaining touch, so nothing touches for that pair any more.
    if (touch == end || (before != pairs_.end() && before->key < touch->key)) {
      events.push_back({Phase::Exit, std::move(*before), {}, {}});
      ++before;
      continue;
    }
    const Touch* groupEnd = touch;
    // One sensor contact makes the whole pair a trigger, and one awake contact makes it awake.
    bool trigger = false, awake = false;
    for (; groupEnd != end && groupEnd->key == touch->key; ++groupEnd) {
      trigger = trigger || groupEnd->trigger;
      awake = awake || groupEnd->awake;
    }
    const bool existed = before != pairs_.end() && before->key == touch->key;
    if (existed && before->trigger == trigger) {
      next.push_back(std::move(*before));
      ++before;
      // Sleeping pairs stay quiet: a settled pile costs no callbacks.
      if (awake) Describe(touch, groupEnd, events.emplace_back(Event{Phase::Stay, next.back(), {}, {}}));
    } else {
      // The pair changed between solid and trigger. It ends under its old kind and begins under
      // the new one in the same step, as the two kinds use different callbacks.
      if (existed) {
        events.push_back({Phase::Exit, std::move(*before), {}, {}});
        ++before;
      }
      Pair fresh{touch->key, {}, {}, trigger};
      b2Fixture* fa = touch->contact->GetFixtureA();
      b2Fixture* fb = touch->contact->GetFixtureB();
      fresh.a = ColliderOf(touch->flip ? fb : fa)->weak_from_this();
      fresh.b = ColliderOf(touch->flip ? fa : fb)->weak_from_this();
      next.push_back(fresh);
      Describe(touch, groupEnd, events.emplace_back(Event{Phase::Enter, std::move(fresh), {}, {}}));
    }
    touch = groupEnd;
  }
  // Must precede the dispatching: a callback that destroys a collider reaches ForgetCollider,
  // which has to find the pairs of this step.
  pairs_ = std::move(next);
  for (const Event& e : events) Dispatch(e);
}

// Trigger events carry no points or speed. For solid pairs the points of all contacts are
// gathered, and the fastest contact gives the velocity: speeds of 2 and 5 report 5.
void ContactTracker::Describe(const Touch* first, const Touch* last, Event& event) const {
  if (event.pair.trigger) return;
  for (const Touch* t = first; t != last; ++t) {
    b2Contact* c = t->contact;
    const float sign = t->flip ? -1.0f : 1.0f;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const Vec2 normal = FromB2(wm.normal) * sign;
    for (int i = 0; i < c->GetManifold()->pointCount; ++i)
      event.points.push_back({FromB2(wm.points[i]), normal, wm.separations[i]});
    auto seen = approach_.find(c);
    // A contact without a note from this step is measured now, after the solver has run.
    const Vec2 relative = (seen != approach_.end() ? seen->second : RelativeVelocityAt(c)) * sign;
    if (relative.Length() > event.relativeVelocity.Length()) event.relativeVelocity = relative;
  }
}

// The pairs leave pairs_ before any callback, so EndStep cannot report their exit again. Filtering
// keeps the key order that the walk in EndStep relies on. The collider must still be owned by a
// shared pointer here, or Dispatch drops the event.
void ContactTracker::ForgetCollider(const Collider2D& collider) {
  const uint64_t id = collider.physicsId();
  std::vector<Pair> kept;
  std::vector<Event> ended;
  for (Pair& p : pairs_) {
    if (p.key.a == id || p.key.b == id) {
      ended.push_back({Phase::Exit, std::move(p), {}, {}});
    } else {
      kept.push_back(std::move(p));
    }
  }
  pairs_ = std::move(kept);
  for (const Event& e : ended) Dispatch(e);
}

void ContactTracker::Dispatch(const Event& event) {
  const Phase phase = event.phase;
  const auto keepA = event.pair.a.lock();
  const auto keepB = event.pair.b.lock();
  if (!keepA || !keepB) return;
  // The casts hold because EndStep fills a and b from ColliderOf only.
  auto& a = static_cast<Collider2D&>(*keepA);
  auto& b = static_cast<Collider2D&>(*keepB);
  // Held so that a callback destroying a scene cannot free what the next one is given.
  const auto objectA = a.gameObject().shared_from_this();
  const auto objectB = b.gameObject().shared_from_this();

  if (event.pair.trigger) {
    for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      ForEachReceiver(*self, [&, other = other](Component& c) {
        if (phase == Phase::Enter) c.OnTriggerEnter2D(*other);
        if (phase == Phase::Stay) c.OnTriggerStay2D(*other);
        if (phase == Phase::Exit) c.OnTriggerExit2D(*other);
      });
    }
    return;
  }

  for (const bool selfIsA : {true, false}) {
    Collider2D& self = selfIsA ? a : b;
    Collider2D& other = selfIsA ? b : a;
    Collision2D collision;
    collision.collider = &other;
    collision.otherCollider = &self;
    collision.rigidbody = other.attachedRigidbody();
    collision.otherRigidbody = self.attachedRigidbody();
    collision.gameObject = &other.reportedObject();
    if (phase != Phase::Exit) {
      // Stored as seen from a: b's velocity minus a's, normals from a towards b.
      collision.relativeVelocity = selfIsA ? event.relativeVelocity : -event.relativeVelocity;
      for (ContactPoint2D p : event.points) {
        // For a floor a under a crate b the stored normal is (0, 1): the crate receives it
        // unchanged, the floor receives (0, -1).
        p.normal = selfIsA ? -p.normal : p.normal;
        collision.contacts.push_back(p);
      }
    }
    ForEachReceiver(self, [&](Component& c) {
      if (phase == Phase::Enter) c.OnCollisionEnter2D(collision);
      if (phase == Phase::Stay) c.OnCollisionStay2D(collision);
      if (phase == Phase::Exit) c.OnCollisionExit2D(collision);
    });
  }
}

}  // namespace zt::engine
