// An on/off switch. Code sets it with SetIsOn; a click by the player flips it. In a
// ToggleGroup at most one toggle is on, and the last one on cannot be clicked off unless the
// group allows it.
#pragma once

#include <memory>

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace zt::engine {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // onValueChanged hears about a change; turning on switches the group's others off.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // The player's click; false when the toggle is not interactable or may not switch off.
  bool Click();

  // nullptr when the toggle has no group or its group is gone.
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);

 private:
  bool isOn_ = false;
  std::weak_ptr<ToggleGroup> group_;
};

}  // namespace zt::engine
