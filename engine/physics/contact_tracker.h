// Turns Box2D's contacts into the components' enter/stay/exit callbacks, per pair of
// colliders. Box2D must not be changed inside its own callbacks, so only approach speeds are
// noted there; after the step the touching contacts are compared with the last step's.
#pragma once

#include <box2d/b2_world_callbacks.h>

#include <compare>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/physics/collision2d.h"

class b2World;
class b2Contact;

namespace zt::engine {

class Component;
class Collider2D;

class ContactTracker final : public b2ContactListener {
 public:
  void BeginStep() { approach_.clear(); }
  // After the world's step: works out what began, stayed and ended, then calls back.
  void EndStep(b2World& world);
  // A collider leaves for good (its object is destroyed): its pairs end now, while the
  // other sides can still be told who left.
  void ForgetCollider(const Collider2D& collider);

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

 private:
  struct PairKey {
    uint64_t a = 0;  // the lower physics id
    uint64_t b = 0;
    auto operator<=>(const PairKey&) const = default;
  };
  // A pair of colliders touching after the last step.
  struct Pair {
    PairKey key;
    std::weak_ptr<Component> a, b;  // colliders, in key order
    bool trigger = false;
  };
  // One touching Box2D contact of this step; a many-piece pair has several.
  struct Touch {
    PairKey key;
    uint32_t order = 0;  // place in Box2D's contact list, for a stable order of points
    b2Contact* contact = nullptr;
    bool flip = false;  // the contact's fixture A belongs to the pair's b
    bool trigger = false;
    bool awake = false;  // some body of the contact is awake
  };
  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Phase phase;
    Pair pair;
    Vec2 relativeVelocity;                // b's velocity minus a's
    std::vector<ContactPoint2D> points;   // normals from a towards b
  };

  // Contact points and approach speed of a group of touches of one pair.
  void Describe(const Touch* first, const Touch* last, Event& event) const;
  void Dispatch(const Event& event);

  std::vector<Pair> pairs_;     // ordered by key
  std::vector<Touch> touches_;  // scratch, kept to save allocations
  // Relative velocity at each contact before the solver ran, by contact, this step only.
  std::unordered_map<const b2Contact*, Vec2> approach_;
};

}  // namespace zt::engine
