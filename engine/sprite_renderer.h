// Drawing data of a sprite on a world object: which picture, its tint, its size in world
// units at scale 1, its draw order and mirroring. The front end draws it; nothing else reads
// pixels, so the game's behaviour never depends on drawing.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace zt::engine {

class SpriteRenderer : public Component {
 public:
  std::string sprite;          // picture name; empty draws nothing
  Color color = Color::White();
  Vec2 size{1.0f, 1.0f};       // world units before the transform's scale
  int sortingOrder = 0;        // higher draws on top
  bool flipX = false;
  bool flipY = false;

  // The world-space box around the drawn sprite, rotation and scale included.
  Rect bounds() const;
};

}  // namespace zt::engine
