// Base of every drawn interface element: its colour, its size in layout units around the
// object's position, and whether it takes pointer hits. An element is on screen only under
// a Canvas.
#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/math.h"

namespace zt::engine {

class Canvas;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  Vec2 size{100.0f, 100.0f};  // before the transform's scale

  // The nearest enabled Canvas on this object or above it; nullptr when there is none.
  Canvas* canvas() const;
  // The element's rectangle in screen pixels; empty when it is not under a canvas or a
  // world-space canvas has no main camera to map it.
  std::optional<Rect> screenRect() const;
  bool ContainsScreenPoint(Vec2 screen) const;
};

}  // namespace zt::engine
