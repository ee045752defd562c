// The root of a piece of interface. Elements under a screen-space canvas are laid out in
// screen pixels (origin bottom left): their world position is their place on the screen,
// and a scale on the canvas object scales the whole layout. Under a world-space canvas they
// sit in the world and the main camera maps them to the screen.
#pragma once

#include "engine/component.h"

namespace zt::engine {

class Canvas : public Component {
 public:
  bool screenSpace = true;
  int sortingOrder = 0;  // a higher canvas is drawn, and hit, above a lower one
};

}  // namespace zt::engine
