// Small physics scenes for the engine tests: a runtime stepping at the fixed 0.02 s, a
// static ground whose top is y = 0, boxes with bodies, and a component that records the
// physics callbacks it receives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"

namespace zt::engine::physics_test {

inline constexpr float kStep = 0.02f;

struct PhysicsScene {
  Runtime rt;

  PhysicsWorld& physics() { return rt.physics(); }

  GameObject& Ground(Vec2 size = {40.0f, 1.0f}, std::string name = "ground") {
    GameObject& go = rt.CreateObject(std::move(name));
    go.transform().SetPosition({0.0f, -0.5f * size.y});
    go.AddComponent<BoxCollider2D>(size);
    return go;
  }

  GameObject& Box(Vec2 position, Vec2 size = {1.0f, 1.0f}, std::string name = "box") {
    GameObject& go = rt.CreateObject(std::move(name));
    go.transform().SetPosition(position);
    go.AddComponent<Rigidbody2D>();
    go.AddComponent<BoxCollider2D>(size);
    return go;
  }

  static Rigidbody2D& Body(GameObject& go) { return *go.GetComponent<Rigidbody2D>(); }

  // One frame of exactly one physics step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(kStep);
  }
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
  // Steps until `done` holds; false when it did not within `maxSeconds`.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds = 10.0f) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kStep); ++i) {
      if (done()) return true;
      Steps(1);
    }
    return done();
  }
};

// Records callbacks as "enter box", "stay box", "exit box", "trigger-enter zone", ... with
// the other side's object name, plus the collisions themselves for closer checks.
class CallbackLog : public Component {
 public:
  std::vector<std::string> events;
  std::vector<Collision2D> enters;
  std::function<void(const Collision2D&)> onEnter;
  std::function<void(Collider2D&)> onTriggerEnter;

  void OnCollisionEnter2D(const Collision2D& c) override {
    Note("enter", c);
    enters.push_back(c);
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay2D(const Collision2D& c) override { Note("stay", c); }
  void OnCollisionExit2D(const Collision2D& c) override { Note("exit", c); }
  void OnTriggerEnter2D(Collider2D& other) override {
    events.push_back("trigger-enter " + other.gameObject().name());
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerStay2D(Collider2D& other) override { events.push_back("trigger-stay " + other.gameObject().name()); }
  void OnTriggerExit2D(Collider2D& other) override { events.push_back("trigger-exit " + other.gameObject().name()); }

  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event ? 1 : 0;
    return n;
  }

 private:
  void Note(const char* what, const Collision2D& c) { events.push_back(std::string(what) + " " + c.gameObject->name()); }
};

}  // namespace zt::engine::physics_test
