// A button: listeners run when the player (through the front end) or a test clicks it.
// Its pictures for the pressed, highlighted, selected and disabled looks are data the front
// end reads; an empty one keeps the normal picture.
#pragma once

#include <string>

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace zt::engine {

struct SpriteState {
  std::string highlightedSprite;
  std::string pressedSprite;
  std::string selectedSprite;
  std::string disabledSprite;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Button : public Selectable {
 public:
  Event<> onClick;
  SpriteState spriteState;

  // Runs the listeners when the button is interactable and active; returns whether it did.
  bool Click();
  // The picture to show in `state` (a button that is not interactable looks disabled),
  // given the picture of its normal look.
  const std::string& SpriteFor(SelectionState state, const std::string& normalSprite) const;
};

}  // namespace zt::engine
