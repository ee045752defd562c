/*
 * Walks the hierarchy under each root canvas, keeping the best graphic found so far, and hands a
 * click to the nearest control at or above it. The running index and the best hit are shared by
 * all canvases. The walk does not stop at a match, since a later element may cover it.
 */
#include "engine/ui/interface_raycast.h"

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"

namespace zt::engine {
namespace {

struct Hit {
  Graphic* graphic = nullptr;
  int sortingOrder = 0;
  int drawIndex = -1;
};

// Depth first in hierarchy order, the order in which the interface is drawn.
void Visit(Transform& t, const Canvas& canvas, Vec2 point, int& index, Hit& best) {
  GameObject& go = t.gameObject();
  if (go.destroyed() || !go.activeInHierarchy()) return;
  for (Graphic* g : go.GetComponents<Graphic>()) {
    ++index;
    if (!g->raycastTarget || !g->enabled() || !g->ContainsScreenPoint(point)) continue;
    // A higher canvas wins whatever the index: order 1, index 3 beats order 0, index 9. With equal
    // orders the later index wins, even across canvases.
    const bool above = !best.graphic || canvas.sortingOrder > best.sortingOrder ||
                       (canvas.sortingOrder == best.sortingOrder && index > best.drawIndex);
    if (above) best = {g, canvas.sortingOrder, index};
  }
  for (Transform* child : t.children()) Visit(*child, canvas, point, index, best);
}

// A canvas below another enabled one is already covered by the walk from the outer canvas;
// starting there too would visit its graphics twice.
bool IsRootCanvas(const GameObject& go, const Canvas& canvas) {
  if (!canvas.enabled()) return false;
  for (const Transform* p = go.transform().parent(); p; p = p->parent())
    if (const Canvas* above = p->gameObject().GetComponent<Canvas>(); above && above->enabled()) return false;
  return true;
}

}  // namespace

Graphic* RaycastInterface(Runtime& runtime, Vec2 screenPoint) {
  Hit best;
  int index = 0;
  runtime.ForEachObject([&](GameObject& go) {
    const Canvas* canvas = go.GetComponent<Canvas>();
    if (canvas && IsRootCanvas(go, *canvas)) Visit(go.transform(), *canvas, screenPoint, index, best);
  });
  return best.graphic;
}

bool IsPointerOverInterface(Runtime& runtime, Vec2 screenPoint) { return RaycastInterface(runtime, screenPoint) != nullptr; }

bool ClickInterfaceAt(Runtime& runtime, Vec2 screenPoint) {
  Graphic* hit = RaycastInterface(runtime, screenPoint);
  if (!hit) return false;
  // The nearest element wins: a button inside a toggle's row takes the click itself.
  for (Transform* t = &hit->transform(); t; t = t->parent()) {
    GameObject& go = t->gameObject();
    // The first control found ends the search even when it refuses: a disabled button returns
    // false and the click does not go on to a toggle above it.
    if (Button* b = go.GetComponent<Button>()) return b->Click();
    if (Toggle* tg = go.GetComponent<Toggle>()) return tg->Click();
    if (InputField* f = go.GetComponent<InputField>()) return f->ActivateInputField();
  }
  return false;
}

}  // namespace zt::engine
