// Engine-internal glue between our types and Box2D's: vectors, the collider a fixture
// belongs to, waking neighbours. Only the physics module's .cpp files include it.
#pragma once

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_math.h>

#include <cmath>

#include "engine/math.h"

namespace zt::engine {

class Collider2D;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline Collider2D* ColliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

inline bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Box2D leaves bodies asleep when what holds them up moves or goes away; wake those that
// touch `body` (only through `fixture` when given) before such a change.
inline void WakeTouching(b2Body* body, const b2Fixture* fixture = nullptr) {
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
    const b2Contact* c = e->contact;
    if (!c->IsTouching()) continue;
    if (fixture && c->GetFixtureA() != fixture && c->GetFixtureB() != fixture) continue;
    e->other->SetAwake(true);
  }
}

}  // namespace zt::engine
