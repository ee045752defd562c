/*
 * Turns the polled mouse and touch state into one onPress and one onRelease per hold. While
 * nothing is held, Update looks for a new press on the object; after that it ignores the pointer's
 * position and waits for the release. OnDisable closes a hold that is still open, so the two
 * events strictly alternate.
 */
#include "match/press_hold_trigger.h"

#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/interface_raycast.h"

namespace zt::match {

namespace {

// Whether the topmost interface element at the point is this object or one of its children.
bool HitsObject(engine::Runtime& rt, const engine::GameObject& object, engine::Vec2 screen) {
  const engine::Graphic* hit = engine::RaycastInterface(rt, screen);
  for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &object) return true;
  return false;
}

}  // namespace

void PressHoldTrigger::Update() {
  engine::Runtime& rt = runtime();
  const engine::Input& in = rt.input();
  if (!held_) {
    bool pressed = false;
    if (in.GetMouseButtonDown(0)) pressed = HitsObject(rt, gameObject(), in.mousePosition());
    for (const engine::Touch& t : in.touches())
      if (t.phase == engine::TouchPhase::Began && HitsObject(rt, gameObject(), t.position)) pressed = true;
    if (pressed) {
      // Set before the event fires, so a handler that asks held() already sees the new state.
      held_ = true;
      onPress.Invoke();
    }
    // A press and its release are never reported in the same Update.
    return;
  }
  bool stillHeld = in.GetMouseButton(0) && !in.GetMouseButtonUp(0);
  for (const engine::Touch& t : in.touches())
    if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) stillHeld = true;
  if (!stillHeld) {
    held_ = false;
    onRelease.Invoke();
  }
}

void PressHoldTrigger::OnDisable() {
  if (!held_) return;
  held_ = false;
  onRelease.Invoke();
}

}  // namespace zt::match
