/*
 * Maps between screen pixels and world units with one factor, taken from the screen height and
 * used for x and y alike. The two point conversions undo each other around the screen centre as
 * long as the screen has a height.
 */
#include "engine/camera.h"

#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::engine {

Camera* Camera::Main(const Runtime& runtime) {
  GameObject* go = runtime.FindWithTag(kMainCameraTag);
  return go ? go->GetComponent<Camera>() : nullptr;
}

float Camera::aspect() const {
  const Vec2 screen = runtime().screenSize();
  return screen.y > 0.0f ? screen.x / screen.y : 1.0f;
}

float Camera::unitsPerPixel() const {
  const Vec2 screen = runtime().screenSize();
  // A half height of 5 on a screen 1000 pixels high gives 0.01 units per pixel.
  return screen.y > 0.0f ? 2.0f * orthographicSize / screen.y : 0.0f;
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
  const Vec2 centre = runtime().screenSize() * 0.5f;
  return transform().position() + (screen - centre) * unitsPerPixel();
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
  const Vec2 centre = runtime().screenSize() * 0.5f;
  const float upp = unitsPerPixel();
  if (upp <= 0.0f) return centre;
  return centre + (world - transform().position()) / upp;
}

Rect Camera::viewRect() const {
  const float height = 2.0f * orthographicSize;
  return {transform().position(), {height * aspect(), height}};
}

}  // namespace zt::engine
