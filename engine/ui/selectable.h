// Base of the elements a player operates (buttons, toggles, sliders, fields): they react to
// the player only while interactable and active.
#pragma once

#include "engine/component.h"

namespace zt::engine {

class Selectable : public Component {
 public:
  bool interactable = true;

  // Interactable, enabled and on an active, living object.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

}  // namespace zt::engine
