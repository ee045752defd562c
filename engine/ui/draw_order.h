// The one order in which the interface is drawn and hit: canvases by sorting order (equal
// orders as the scene holds them), and inside a canvas its elements depth first in hierarchy
// order; an element under a nested canvas belongs to that canvas. The renderer draws in this
// order and a pointer hits the last element of it under the point.
#pragma once

#include <vector>

#include "engine/component.h"

namespace zt::engine {

class Canvas;
class GameObject;
class Graphic;
class Runtime;

// Reserved for what covers the whole game, such as a scene's fade; a pop-up brought to the
// front stays below it.
inline constexpr int kOverlayOrder = 1000;

// Every enabled graphic on an active object under an enabled canvas, back to front. Elements
// that draw nothing (transparent, scaled to nothing) are included: the caller decides.
std::vector<Graphic*> InterfaceDrawOrder(Runtime& runtime);

// Gives `root` a canvas of its own (kept once made) above every canvas below kOverlayOrder,
// so what it holds covers all that is already on screen. Returns the canvas's order.
int BringToFront(GameObject& root);

// On a panel that opens by being shown: each time it is shown it comes to the front.
class BringToFrontOnEnable final : public Component {
 public:
  void OnEnable() override { BringToFront(gameObject()); }
};

}  // namespace zt::engine
