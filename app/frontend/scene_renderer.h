// Draws a runtime's scenes with an SDL renderer: the camera's background, every world
// sprite (an animal as its collider's convex pieces, so the tower is drawn exactly where
// physics has it), then the interface canvases. Reads engine data only; changes nothing.
#pragma once

#include <SDL.h>

#include "app/frontend/icon_shapes.h"
#include "app/frontend/text_cache.h"
#include "engine/runtime.h"
#include "match/animals/animal_catalogue.h"

namespace zt::app {

class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, std::string fontPath);

  // Draws one frame in the runtime's screen pixels (the renderer's logical size).
  void Draw(engine::Runtime& runtime);

 private:
  void DrawWorld(engine::Runtime& runtime);
  void DrawInterface(engine::Runtime& runtime);
  void DrawText(const std::string& text, engine::Vec2 center, int pixelSize, engine::Color color);
  // Convex polygons only; `outline` draws the edge a shade darker.
  void FillPolygon(const std::vector<engine::Vec2>& screenPoints, engine::Color color, bool outline = true);
  // A profile icon: the animal's match silhouette on a round badge of `radius` pixels.
  void DrawIconAnimal(const match::AnimalEntry& animal, engine::Vec2 center, float radius, engine::Color tint);
  void DrawIcon(LookIcon icon, engine::Color ink, engine::Vec2 center, float halfSize, engine::Color tint);

  SDL_Renderer* renderer_;
  TextCache text_;
  float screenHeight_ = 0.0f;
};

}  // namespace zt::app
