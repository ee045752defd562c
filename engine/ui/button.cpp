/*
 * Gates both the click and the choice of picture on the same IsInteractable test, so a button that
 * refuses clicks also asks for its disabled look.
 */
#include "engine/ui/button.h"

namespace zt::engine {

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

// The result refers to a field of spriteState or to normalSprite itself, so a caller must not pass
// a temporary and keep the reference.
const std::string& Button::SpriteFor(SelectionState state, const std::string& normalSprite) const {
  if (!IsInteractable()) state = SelectionState::Disabled;
  const auto orNormal = [&](const std::string& sprite) -> const std::string& {
    return sprite.empty() ? normalSprite : sprite;
  };
  switch (state) {
    case SelectionState::Highlighted: return orNormal(spriteState.highlightedSprite);
    case SelectionState::Pressed: return orNormal(spriteState.pressedSprite);
    case SelectionState::Selected: return orNormal(spriteState.selectedSprite);
    case SelectionState::Disabled: return orNormal(spriteState.disabledSprite);
    case SelectionState::Normal: break;
  }
  return normalSprite;
}

}  // namespace zt::engine
