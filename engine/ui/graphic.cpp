/*
 * Works out an element's place on screen afresh at each call: the canvas found up the hierarchy
 * decides whether its rectangle is used as it stands or mapped through the main camera, and hit
 * tests use the result.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"

namespace zt::engine {

Canvas* Graphic::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

std::optional<Rect> Graphic::screenRect() const {
  const Canvas* c = canvas();
  if (!c) return std::nullopt;
  const Transform& t = transform();
  const Vec2 scale = t.lossyScale();
  // A mirrored element has a negative scale; the absolute value keeps its size positive, so 100
  // units at scale -2 give 200 and can still be hit.
  Rect rect{t.position(), {std::abs(size.x * scale.x), std::abs(size.y * scale.y)}};
  if (c->screenSpace) return rect;
  const Camera* camera = Camera::Main(runtime());
  if (!camera) return std::nullopt;
  const Vec2 lowerLeft = camera->WorldToScreenPoint(rect.center - rect.size * 0.5f);
  const Vec2 upperRight = camera->WorldToScreenPoint(rect.center + rect.size * 0.5f);
  return Rect{(lowerLeft + upperRight) * 0.5f, upperRight - lowerLeft};
}

bool Graphic::ContainsScreenPoint(Vec2 screen) const {
  const auto rect = screenRect();
  // A panel scaled to nothing (a closed pop-up) takes no hits.
  return rect && rect->size.x > 0.0f && rect->size.y > 0.0f && rect->Contains(screen);
}

}  // namespace zt::engine
