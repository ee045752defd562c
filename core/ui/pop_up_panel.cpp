/*
 * Builds pop-up panels, and the labels and buttons on them, from sizes given in reference units.
 * BuildPopUpPanel scales the root once, so whatever is parented below it can use reference
 * coordinates without converting. Background and contents start inactive, and the QZPopUp on the
 * root gets weak references to both so that it can switch them on. AddPanelLabel and
 * AddPanelButton then fill the contents.
 */
#include "core/ui/pop_up_panel.h"

#include <algorithm>

#include "core/ui/qz_pop_up.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace zt::core {

// The smaller ratio wins, so the whole reference screen fits: a 1125 x 1218 screen gives min(1,
// 0.5) = 0.5.
float ReferenceScale(const engine::Runtime& runtime) {
  const engine::Vec2 screen = const_cast<engine::Runtime&>(runtime).screenSize();
  return std::min(screen.x / kReferenceScreen.x, screen.y / kReferenceScreen.y);
}

PopUpPanel BuildPopUpPanel(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 panelSize,
                           std::string_view sprite) {
  const engine::Vec2 screen = rt.screenSize();
  const float scale = ReferenceScale(rt);
  engine::GameObject& root = rt.CreateObject(std::move(name), &parent.transform());
  root.transform().SetPosition(engine::Vec2::Scale(screen, {0.5f, 0.5f}));
  root.transform().SetLocalScale({scale, scale});
  auto* popUp = root.AddComponent<QZPopUp>();

  engine::GameObject& dim = rt.CreateObject("Background", &root.transform());
  auto* dimImage = dim.AddComponent<engine::Image>();
  // Divided by the scale because the root multiplies it back: at scale 0.5 a screen 1125 wide
  // needs 2250 units to be covered from edge to edge.
  dimImage->size = {screen.x / scale, screen.y / scale};
  // QZPopUp reads this alpha at its first open and fades to it each time.
  dimImage->color = {0.0f, 0.0f, 0.0f, 0.5f};
  dim.SetActive(false);
  popUp->backgroundPanel = dim.weak();

  engine::GameObject& panel = rt.CreateObject("Contents", &root.transform());
  auto* image = panel.AddComponent<engine::Image>();
  image->size = panelSize;
  image->sprite = std::string(sprite);
  popUp->contents = panel.weak();
  panel.SetActive(false);
  return {root, *popUp, dim, panel};
}

engine::Label& AddPanelLabel(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 at,
                             engine::Vec2 size, int fontSize) {
  engine::GameObject& go = rt.CreateObject(std::move(name), &parent.transform());
  go.transform().SetLocalPosition(at);
  auto* label = go.AddComponent<engine::Label>();
  label->size = size;
  label->fontSize = fontSize;
  label->color = kPanelInk;
  // Labels take no pointer hits, so a caption does not come between a press and its button.
  label->raycastTarget = false;
  return *label;
}

engine::GameObject& AddPanelButton(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 at,
                                   engine::Vec2 size, const LocalizedText& caption, std::function<void()> onClick,
                                   int fontSize) {
  engine::GameObject& go = rt.CreateObject(std::move(name), &parent.transform());
  go.transform().SetLocalPosition(at);
  auto* image = go.AddComponent<engine::Image>();
  image->size = size;
  image->sprite = "leaderboard_button";
  go.AddComponent<engine::Button>()->onClick.AddListener(std::move(onClick));
  AddPanelLabel(rt, go, "Text", {}, size, fontSize).text = Localized(rt, caption);
  return go;
}

}  // namespace zt::core
