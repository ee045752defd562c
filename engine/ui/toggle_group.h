// Ties toggles together so that turning one on turns the others off. Members are held
// weakly: a toggle or group that is destroyed simply drops out.
#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"

namespace zt::engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // The living members, in the order they joined.
  std::vector<Toggle*> toggles() const;
  bool AnyTogglesOn() const;
  // Turns every other member off, with their notifications.
  void NotifyToggleOn(const Toggle& on);

 private:
  friend class Toggle;
  void Join(Toggle& toggle);
  void Leave(const Toggle& toggle);

  std::vector<std::weak_ptr<Toggle>> members_;
};

}  // namespace zt::engine
