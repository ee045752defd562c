/*
 * Builds the back-to-front list of graphics from sorted canvases, and raises one root's canvas
 * above others. Raising only changes a sorting order. Nothing is cached, so the next list built
 * reflects it.
 */
#include "engine/ui/draw_order.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace zt::engine {

namespace {

std::vector<Canvas*> CanvasesBackToFront(Runtime& runtime) {
  std::vector<Canvas*> canvases;
  runtime.ForEachObject([&](GameObject& go) {
    if (go.destroyed() || !go.activeInHierarchy()) return;
    if (auto* c = go.GetComponent<Canvas>(); c && c->enabled()) canvases.push_back(c);
  });
  std::stable_sort(canvases.begin(), canvases.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

}  // namespace

std::vector<Graphic*> InterfaceDrawOrder(Runtime& runtime) {
  std::vector<Graphic*> out;
  // A nested canvas's graphics turn up in its ancestor's walk too; the canvas() test lists them
  // only under their nearest enabled canvas.
  for (Canvas* canvas : CanvasesBackToFront(runtime))
    for (Graphic* graphic : canvas->gameObject().GetComponentsInChildren<Graphic>())
      if (graphic->enabled() && graphic->canvas() == canvas) out.push_back(graphic);
  return out;
}

int BringToFront(GameObject& root) {
  Runtime& runtime = root.runtime();
  Canvas* own = root.GetComponent<Canvas>();
  // Starts one below its own order so a root already in front stays put: own 5 gives 5 when the
  // others reach 3, and 6 when another is at 5.
  int top = own ? own->sortingOrder - 1 : 0;
  runtime.ForEachObject([&](GameObject& go) {
    if (go.destroyed() || &go == &root) return;
    if (auto* c = go.GetComponent<Canvas>(); c && c->sortingOrder < kOverlayOrder) top = std::max(top, c->sortingOrder);
  });
  if (!own) own = root.AddComponent<Canvas>();
  own->sortingOrder = std::min(top + 1, kOverlayOrder - 1);
  return own->sortingOrder;
}

}  // namespace zt::engine
