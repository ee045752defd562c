// The pointer as the chick mini-game reads it: held (mouse button or any touch that has not
// ended), where on the screen, and whether it is over the interface.
#pragma once

#include "engine/math.h"

namespace zt::engine {
class Runtime;
}

namespace zt::match {

struct PointerState {
  bool held = false;
  engine::Vec2 screenPosition;  // pixels, origin bottom left
  bool overInterface = false;
};

PointerState ReadPointer(engine::Runtime& runtime);

}  // namespace zt::match
