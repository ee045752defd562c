#include "engine/ui/interface_raycast.h"

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"

namespace zt::engine {

Graphic* RaycastInterface(Runtime& runtime, Vec2 screenPoint) {
  // The last element drawn under the point is the one on top.
  const std::vector<Graphic*> order = InterfaceDrawOrder(runtime);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->raycastTarget && (*it)->ContainsScreenPoint(screenPoint)) return *it;
  return nullptr;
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
