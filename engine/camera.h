// The orthographic camera of a scene: how much of the world it shows (orthographicSize is
// half the visible height in world units; the width follows the screen's aspect), its
// background colour, and the mapping between screen pixels (origin bottom left) and world
// points. The camera looks from its transform's position; it does not rotate.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace zt::engine {

class Runtime;

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float orthographicSize = 5.0f;
  Color backgroundColor = Color::FromBytes(49, 77, 121);

  // The camera on the active object tagged "MainCamera"; nullptr when there is none.
  static Camera* Main(const Runtime& runtime);

  // Screen width over height, from the runtime's screen size.
  float aspect() const;
  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec2 world) const;
  // The world rectangle the camera shows.
  Rect viewRect() const;

 private:
  // World units per screen pixel; 0 for a screen without height.
  float unitsPerPixel() const;
};

}  // namespace zt::engine
