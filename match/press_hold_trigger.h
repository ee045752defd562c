// Press and release of the pointer on an interface element, for controls that act while
// held (the hold-to-turn rotate button): `onPress` when a touch or the mouse button goes
// down on the element, `onRelease` when that pointer lets go, wherever it is then.
#pragma once

#include "engine/component.h"
#include "engine/ui/event.h"

namespace zt::match {

class PressHoldTrigger final : public engine::Component {
 public:
  engine::Event<> onPress;
  engine::Event<> onRelease;

  bool held() const { return held_; }
  void Update() override;
  void OnDisable() override;

 private:
  bool held_ = false;
};

}  // namespace zt::match
