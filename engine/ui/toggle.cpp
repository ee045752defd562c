/*
 * Switches the toggle and tells its group, which it holds only by a weak pointer, so a group that
 * is gone counts as none.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/toggle_group.h"

namespace zt::engine {

ToggleGroup* Toggle::group() const { return group_.lock().get(); }

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  // isOn_ is already set here, so a nested SetIsOn(true) on this toggle, from the group or a
  // listener, returns at once instead of recursing.
  if (ToggleGroup* g = group(); on && g) g->NotifyToggleOn(*this);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) { isOn_ = on; }

bool Toggle::Click() {
  if (!IsInteractable()) return false;
  if (ToggleGroup* g = group(); isOn_ && g && !g->allowSwitchOff) return false;
  SetIsOn(!isOn_);
  return true;
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
  ToggleGroup* old = group();
  if (newGroup == old) return;
  if (old) old->Leave(*this);
  group_.reset();
  if (!newGroup) return;
  group_ = std::static_pointer_cast<ToggleGroup>(newGroup->shared_from_this());
  newGroup->Join(*this);
  if (isOn_) newGroup->NotifyToggleOn(*this);
}

}  // namespace zt::engine
