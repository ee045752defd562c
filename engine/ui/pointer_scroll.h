// One pointer's gesture over the interface, as the front end reports it: a press on a list
// that moves further than a tap becomes a drag of that list, and the press then clicks
// nothing at its release. The wheel scrolls the list under the pointer.
#pragma once

#include <memory>

#include "engine/math.h"

namespace zt::engine {

class Runtime;
class ScrollList;

class PointerScroll {
 public:
  // Screen pixels a press may wander and still be a tap.
  static float TapSlop(Runtime& runtime);

  void Press(Runtime& runtime, Vec2 screen);
  // True while the gesture is a drag of a list.
  bool Move(Runtime& runtime, Vec2 screen);
  // True when the gesture was a drag: the press must not click.
  bool Release(Runtime& runtime, Vec2 screen);
  // The app left the foreground or the gesture was cut short.
  void Cancel();
  bool dragging() const { return dragging_; }

  // True when a list took the wheel's notches.
  static bool Wheel(Runtime& runtime, Vec2 screen, float notches);

 private:
  std::weak_ptr<ScrollList> list_;
  Vec2 start_, last_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace zt::engine
