// Draws a runtime's scenes with an SDL renderer: the camera's background, every world
// sprite (an animal as its collider's convex pieces, so the tower is drawn exactly where
// physics has it), then the interface canvases. Reads engine data only; changes nothing.
// A frame is first built as a DrawList (no SDL calls), then rendered from it, so the
// window can tell a frame that would change nothing on screen and skip it.
#pragma once

#include <SDL.h>

#include "app/frontend/art_cache.h"
#include "app/frontend/draw_list.h"
#include "app/frontend/icon_shapes.h"
#include "app/frontend/text_cache.h"
#include "engine/runtime.h"
#include "engine/ui/input_field.h"
#include "match/animals/animal_catalogue.h"

namespace zt::app {

class SceneRenderer {
 public:
  // `renderer` may be null for a renderer that only builds lists.
  SceneRenderer(SDL_Renderer* renderer, std::string fontPath);

  // Draws one frame in the runtime's screen pixels (the renderer's logical size).
  void Draw(engine::Runtime& runtime) {
    Build(runtime);
    Render();
  }
  // The frame's picture as data, without drawing it; valid until the next Build.
  const DrawList& Build(engine::Runtime& runtime);
  // Draws the list last built.
  void Render();
  const DrawList& list() const { return list_; }
  // The field being typed into and the input method's text not yet committed to it.
  void SetTyping(const engine::InputField* field, std::string composition) {
    typingField_ = field;
    composition_ = std::move(composition);
  }

 private:
  void DrawWorld(engine::Runtime& runtime);
  void DrawInterface(engine::Runtime& runtime);
  // Centred on `center` and turned `angle` degrees about it; no wider than `maxWidth`
  // pixels when that is above 0.
  void DrawText(const std::string& text, engine::Vec2 center, int pixelSize, engine::Color color, float maxWidth = 0.0f,
                float angle = 0.0f) {
    list_.AddText(text, center, pixelSize, color, maxWidth, angle, source_);
  }
  // Convex polygons only; `outline` draws the edge a shade darker.
  void FillPolygon(const std::vector<engine::Vec2>& screenPoints, engine::Color color, bool outline = true) {
    list_.AddPolygon(screenPoints, color, outline, source_);
  }
  void BatchPolygon(std::span<const engine::Vec2> screenPoints, engine::Color color, bool outline);
  void FlushBatch();
  void RenderText(const DrawItem& text);
  void RenderArt(const DrawItem& art);
  // A profile icon: the animal's match silhouette on a round badge of `radius` pixels.
  void DrawIconAnimal(const match::AnimalEntry& animal, engine::Vec2 center, float radius, engine::Color tint,
                      float angle);
  // A catalogue animal (an Image whose picture is its template name) standing in the box.
  void DrawStandingAnimal(const match::AnimalEntry& animal, engine::Vec2 center, engine::Vec2 half, engine::Color tint,
                          float angle);
  void DrawIcon(LookIcon icon, engine::Color ink, engine::Vec2 center, float halfSize, engine::Color tint, float angle);

  void DrawFieldText(const engine::InputField& field, engine::Vec2 center, engine::Vec2 half);
  // A drawing of content/art fitted into the box (kept in proportion), turned `angle`
  // degrees; false when the picture has no drawing.
  bool DrawArt(std::string_view name, engine::Vec2 center, engine::Vec2 size, engine::Color tint, float angle);

  SDL_Renderer* renderer_;
  TextCache text_;
  ArtCache art_;
  DrawList list_;
  const engine::GameObject* source_ = nullptr;  // the object whose pieces are being listed
  const engine::InputField* typingField_ = nullptr;
  std::string composition_;
  float screenHeight_ = 0.0f;
  float edgeWidth_ = 1.0f;  // screen pixels
  std::vector<SDL_Vertex> batch_;
  bool batchOpaque_ = true;
};

}  // namespace zt::app
