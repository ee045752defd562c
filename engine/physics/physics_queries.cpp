// The overlap and ray queries of PhysicsWorld.
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/box2d_convert.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/shape_list.h"

namespace zt::engine {
namespace {

// An "infinite" ray stops here: far beyond any stage, near enough for float hit distances.
constexpr float kLongestRay = 1000.0f;

class FixtureQuery final : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    found.push_back(fixture);
    // Returning true continues the search; false would end it at the first candidate.
    return true;
  }
  std::vector<b2Fixture*> found;
};

class RayQuery final : public b2RayCastCallback {
 public:
  struct Hit {
    b2Fixture* fixture;
    b2Vec2 point;
    b2Vec2 normal;
    // Position of the hit along the ray, from 0 at its start to 1 at its end.
    float fraction;
  };
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    hits.push_back({fixture, point, normal, fraction});
    return 1.0f;  // keep going: filtering and ordering happen afterwards
  }
  std::vector<Hit> hits;
};

b2Transform Identity() {
  b2Transform xf;
  xf.SetIdentity();
  return xf;
}

// Box2D compares its enlarged broad-phase boxes, so the result can hold fixtures that lie outside
// the box. Callers must follow with an exact test.
std::vector<b2Fixture*> FixturesNear(const b2World& world, const b2AABB& box) {
  FixtureQuery query;
  world.QueryAABB(&query, box);
  return std::move(query.found);
}

// The box reaches a tenth of the linear slop each way, 0.0005 for a slop of 0.005. It only gathers
// candidates; TestPoint decides.
b2AABB PointBox(Vec2 p) {
  const float e = 0.1f * b2_linearSlop;
  b2AABB box;
  box.lowerBound = {p.x - e, p.y - e};
  box.upperBound = {p.x + e, p.y + e};
  return box;
}

// A collider made of several pieces has several fixtures but may appear once in a result.
void AddUnique(std::vector<Collider2D*>& out, Collider2D* c) {
  if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

// The broad phase reports in tree order, which depends on how things moved. Ids grow with
// registration, so sorting by them makes results repeatable.
std::vector<Collider2D*> InCreationOrder(std::vector<Collider2D*> colliders) {
  std::sort(colliders.begin(), colliders.end(),
            [](const Collider2D* a, const Collider2D* b) { return a->physicsId() < b->physicsId(); });
  return colliders;
}

// With a sorted list this is the collider registered earliest, not the nearest one.
Collider2D* First(const std::vector<Collider2D*>& colliders) { return colliders.empty() ? nullptr : colliders.front(); }

}  // namespace

// A layer outside 0..31 has no bit and is refused by every mask. For example, mask 0b100 accepts
// layer 2 only.
bool PhysicsWorld::Accepts(Collider2D* collider, QueryFilter filter) const {
  return collider && (LayerBit(collider->applied_.layer) & filter.layerMask) != 0 &&
         (filter.includeTriggers || !collider->applied_.trigger);
}

// The shape is already in world coordinates, hence the identity transform. Callers must have
// synced the scene and must sort the result, as this does neither. Child index 0 covers the whole
// of a circle or polygon.
std::vector<Collider2D*> PhysicsWorld::OverlapShape(const b2Shape& shape, QueryFilter filter) {
  const b2Transform identity = Identity();
  b2AABB box;
  shape.ComputeAABB(&box, identity, 0);
  std::vector<Collider2D*> out;
  for (b2Fixture* f : FixturesNear(*world_, box)) {
    Collider2D* c = ColliderOf(f);
    if (Accepts(c, filter) && b2TestOverlap(&shape, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform()))
      AddUnique(out, c);
  }
  return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 point, QueryFilter filter) {
  // Brings in scene changes made since the last step, so the query sees objects where they are
  // now.
  SyncFromScene();
  if (!IsFinite(point)) return {};
  std::vector<Collider2D*> out;
  for (b2Fixture* f : FixturesNear(*world_, PointBox(point))) {
    Collider2D* c = ColliderOf(f);
    if (Accepts(c, filter) && f->TestPoint(ToB2(point))) AddUnique(out, c);
  }
  return InCreationOrder(std::move(out));
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, QueryFilter filter) { return First(OverlapPointAll(point, filter)); }

std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter) {
  SyncFromScene();
  if (!IsFinite(center) || !IsFinite(size) || !std::isfinite(angleDegrees) || !(size.x > 0.0f) || !(size.y > 0.0f))
    return {};
  b2PolygonShape box;
  // SetAsBox wants half sizes and radians: a size of (2, 1) is passed as 1 and 0.5.
  box.SetAsBox(0.5f * size.x, 0.5f * size.y, ToB2(center), angleDegrees * kDegToRad);
  box.m_radius = 0.0f;  // the box exactly as asked, without Box2D's skin
  return InCreationOrder(OverlapShape(box, filter));
}

Collider2D* PhysicsWorld::OverlapBox(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter) {
  return First(OverlapBoxAll(center, size, angleDegrees, filter));
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, QueryFilter filter) {
  SyncFromScene();
  if (!IsFinite(center) || !std::isfinite(radius) || !(radius > 0.0f)) return {};
  b2CircleShape circle;
  circle.m_p = ToB2(center);
  circle.m_radius = radius;
  return InCreationOrder(OverlapShape(circle, filter));
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, QueryFilter filter) {
  return First(OverlapCircleAll(center, radius, filter));
}

// Tests each of the collider's world shapes in turn, leaving out the collider itself and the
// others built on its body. An unregistered or inactive collider overlaps nothing.
std::vector<Collider2D*> PhysicsWorld::OverlapCollider(Collider2D& collider, QueryFilter filter) {
  SyncFromScene();
  if (!collider.registered() || !collider.isActiveAndEnabled()) return {};
  ShapeList shapes;
  collider.BuildWorldShapes(shapes);
  // Null for a collider without a body. The test below then skips the body comparison, which would
  // otherwise drop every other collider without a body.
  const Rigidbody2D* own = collider.attachedRigidbody();
  std::vector<Collider2D*> out;
  for (const Shape2D& shape : shapes.shapes())
    for (Collider2D* c : OverlapShape(AsShape(shape), filter))
      if (c != &collider && (!own || c->built_.body != own)) AddUnique(out, c);
  return InCreationOrder(std::move(out));
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, QueryFilter filter) {
  SyncFromScene();
  const float length = direction.Length();
  if (!IsFinite(origin) || !std::isfinite(length) || !(length > 0.0f) || std::isnan(distance)) return {};
  // Only the heading of direction counts: (0, -2) with distance 5 looks 5 units down, not 10.
  const Vec2 dir = direction / length;
  // An infinite distance is allowed and is cut down to kLongestRay.
  const float reach = std::min(distance, kLongestRay);
  // A zero or negative distance finds nothing, not even a shape around the origin. Box2D also
  // asserts on a ray without length.
  if (!(reach > 0.0f)) return {};

  std::vector<RaycastHit2D> hits;
  // Box2D does not report shapes the ray starts in; a probe starting inside one must see it.
  for (b2Fixture* f : FixturesNear(*world_, PointBox(origin))) {
    Collider2D* c = ColliderOf(f);
    // Such a hit lies at the origin with distance 0, and its normal points back along the ray
    // because no surface was crossed.
    if (Accepts(c, filter) && f->TestPoint(ToB2(origin))) hits.push_back({c, c->built_.body, origin, -dir, 0.0f, 0.0f});
  }
  RayQuery query;
  world_->RayCast(&query, ToB2(origin), ToB2(origin + dir * reach));
  // Fractions refer to the capped reach: with distance 2000, a hit 500 units away has fraction
  // 0.5, and 0.5 * 1000 gives the distance back.
  for (const RayQuery::Hit& h : query.hits) {
    Collider2D* c = ColliderOf(h.fixture);
    if (Accepts(c, filter))
      hits.push_back({c, c->built_.body, FromB2(h.point), FromB2(h.normal), h.fraction * reach, h.fraction});
  }

  std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    // Equal distances, such as several shapes around the origin, are settled by id to keep the
    // order repeatable.
    return a.collider->physicsId() < b.collider->physicsId();
  });
  // One hit per collider, its nearest (a many-piece collider can be hit by several pieces).
  std::vector<RaycastHit2D> unique;
  // The hits are sorted by now, so the first one met for a collider is its nearest.
  for (const RaycastHit2D& h : hits)
    if (std::none_of(unique.begin(), unique.end(), [&](const RaycastHit2D& u) { return u.collider == h.collider; }))
      unique.push_back(h);
  return unique;
}

// A miss returns a default RaycastHit2D. The full list is built either way, since filtering
// happens after Box2D's cast.
RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, QueryFilter filter) {
  std::vector<RaycastHit2D> hits = RaycastAll(origin, direction, distance, filter);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

}  // namespace zt::engine
