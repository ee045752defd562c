// The layering rule as the renderer draws: an open pop-up's dim layer covers the whole
// screen, and nothing but the pop-up's own pieces is drawn after it. Read from the
// interface's draw order, the one the renderer and pointer hits share.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/graphic.h"

namespace zt::app::testing {

inline bool InSubtree(const engine::Transform& node, const engine::Transform& root) {
  for (const engine::Transform* p = &node; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

// The path of names from the scene root, for a failure message.
inline std::string PathOf(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* p = go.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

// Whether the renderer would put anything of `graphic` on the screen.
inline bool DrawsOnScreen(engine::Runtime& rt, const engine::Graphic& graphic) {
  if (graphic.color.a <= 0.0f) return false;
  const auto rect = graphic.screenRect();
  if (!rect || rect->size.x <= 0.0f || rect->size.y <= 0.0f) return false;
  const engine::Vec2 screen = rt.screenSize();
  const engine::Vec2 lo = rect->center - rect->size * 0.5f, hi = rect->center + rect->size * 0.5f;
  return hi.x > 0.0f && hi.y > 0.0f && lo.x < screen.x && lo.y < screen.y;
}

// What breaks the rule for the pop-up `root` with dim layer `dim`: each a line naming the
// element. `own` also counts as the pop-up's (its panel may live apart from its dim).
inline std::vector<std::string> LayeringFaults(engine::Runtime& rt, const engine::GameObject& root,
                                               const engine::Graphic& dim,
                                               const std::vector<const engine::GameObject*>& own = {}) {
  std::vector<std::string> faults;
  const auto rect = dim.screenRect();
  const engine::Vec2 screen = rt.screenSize();
  if (!dim.isActiveAndEnabled() || !rect || !rect->Contains({0.5f, 0.5f}) || !rect->Contains(screen - engine::Vec2{0.5f, 0.5f}))
    faults.push_back("the dim layer " + PathOf(dim.gameObject()) + " does not cover the screen");
  const std::vector<engine::Graphic*> order = engine::InterfaceDrawOrder(rt);
  bool afterDim = false;
  for (engine::Graphic* g : order) {
    if (g == &dim) {
      afterDim = true;
      continue;
    }
    if (!afterDim || !DrawsOnScreen(rt, *g)) continue;
    const engine::Transform& t = g->transform();
    bool mine = InSubtree(t, root.transform());
    for (const engine::GameObject* o : own) mine = mine || InSubtree(t, o->transform());
    if (!mine) faults.push_back(PathOf(g->gameObject()) + " is drawn above the dim layer of " + root.name());
  }
  if (!afterDim) faults.push_back("the dim layer " + PathOf(dim.gameObject()) + " is not drawn");
  return faults;
}

}  // namespace zt::app::testing
