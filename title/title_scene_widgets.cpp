/*
 * Builds title-scene objects in layers: AddObject creates a named child of the given parent and
 * places it, AddLabel and AddImage put a component on such an object, and the button, dimming,
 * pop-up and alert builders are composed from those. Objects are created through the runtime, and
 * callers get references or raw pointers to them so that they can adjust fields afterwards. No
 * state is kept here between calls.
 */
#include "title/title_scene_widgets.h"

#include <utility>

namespace zt::title::widgets {

using engine::Color;
using engine::Vec2;

namespace {

// A label of font size 40 comes out 40 * 1.6 = 64 units tall.
constexpr float kLineHeight = 1.6f;  // of the font size
constexpr Vec2 kAlertSize{860.0f, 520.0f};
constexpr Color kDimming{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Vec2 kDimmingSize{6000.0f, 8000.0f};


}  // namespace

engine::GameObject& AddObject(engine::Runtime& rt, engine::Transform& parent, std::string name, Vec2 pos) {
  engine::GameObject& go = rt.CreateObject(std::move(name), &parent);
  go.transform().SetLocalPosition(pos);
  return go;
}

engine::Label& AddLabel(engine::Runtime& rt, engine::Transform& parent, std::string name, Vec2 pos, int fontSize,
                        float width) {
  auto* label = AddObject(rt, parent, std::move(name), pos).AddComponent<engine::Label>();
  label->fontSize = fontSize;
  label->size = {width, static_cast<float>(fontSize) * kLineHeight};
  // Captions lie over their button's image, so a label that took hits could come between the
  // pointer and the button.
  label->raycastTarget = false;
  label->color = Color::FromBytes(40, 40, 40);
  return *label;
}

engine::Image& AddImage(engine::Runtime& rt, engine::Transform& parent, std::string name, Vec2 pos, Vec2 size,
                        Color color, std::string sprite) {
  auto* image = AddObject(rt, parent, std::move(name), pos).AddComponent<engine::Image>();
  image->size = size;
  image->color = color;
  image->sprite = std::move(sprite);
  return *image;
}

engine::Button& AddButton(engine::Runtime& rt, engine::Transform& parent, std::string name, Vec2 pos,
                          const ButtonSpec& spec, std::function<void()> onClick) {
  // Built before `name` is moved into AddImage on the next line; after the move its contents are
  // unspecified.
  const std::string labelName = name + "Label";
  engine::Image& image = AddImage(rt, parent, std::move(name), pos, spec.size, spec.color, spec.sprite);
  auto* button = image.gameObject().AddComponent<engine::Button>();
  // An empty std::function throws when called, so it is left out and the button simply has no
  // listener from here.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  if (!spec.caption.empty()) {
    engine::Label& caption = AddLabel(rt, image.transform(), labelName, {0, 0}, spec.fontSize, spec.size.x);
    caption.text = spec.caption;
    caption.color = Color::White();
  }
  return *button;
}

engine::Image& AddDimming(engine::Runtime& rt, engine::Transform& parent, std::string name, Vec2 centre) {
  // Larger than any layout, so it still covers the screen when a tablet scales a panel down.
  return AddImage(rt, parent, std::move(name), centre, kDimmingSize, kDimming);
}

PopUpParts AddPopUp(engine::Runtime& rt, engine::Transform& parent, std::string name, Vec2 centre, Vec2 contentsSize,
                    Color panelColor) {
  PopUpParts parts;
  // The root stays at the parent's origin, and `centre` places the background and the contents
  // separately. `name` is copied, not moved, because both children's names are built from it.
  parts.root = &AddObject(rt, parent, name, {0, 0});
  parts.background = &AddDimming(rt, parts.root->transform(), name + "Background", centre).gameObject();
  parts.background->SetActive(false);
  parts.contents =
      &AddImage(rt, parts.root->transform(), name + "Contents", centre, contentsSize, panelColor).gameObject();
  parts.contents->transform().SetLocalScale({0, 0});
  parts.contents->SetActive(false);
  parts.popUp = parts.root->AddComponent<core::QZPopUp>();
  parts.popUp->backgroundPanel = parts.background->weak();
  parts.popUp->contents = parts.contents->weak();
  return parts;
}

core::QZSimpleAlert& AddSimpleAlert(engine::Runtime& rt, engine::Transform& parent, Vec2 centre) {
  PopUpParts parts = AddPopUp(rt, parent, std::string(core::QZSimpleAlert::kObjectName), centre, kAlertSize);
  auto* alert = parts.root->AddComponent<core::QZSimpleAlert>();
  alert->popUp = parts.popUp;
  engine::Transform& panel = parts.contents->transform();
  engine::Label& message = AddLabel(rt, panel, "SimpleAlertText", {0, 70}, 40, kAlertSize.x - 60.0f);
  // Replaces the one-line height of 64 from AddLabel, leaving room for about four lines of text.
  message.size.y = 260.0f;
  alert->titleText = &message;
  alert->backPanel = parts.background->AddComponent<engine::Button>();
  // Pressing the dimmed area counts as pressing OK.
  alert->backPanel->onClick.AddListener([alert] { alert->OkButtonPressed(); });
  AddButton(rt, panel, "SimpleAlertOkButton", {0, -170}, {.size = {300, 110}, .caption = "OK"},
            [alert] { alert->OkButtonPressed(); });
  // The position works out at {380, 210}, 50 units in from two edges of the 860 by 520 panel, so
  // the 80-unit button keeps a margin of 10.
  engine::Button& close = AddButton(rt, panel, "SimpleAlertCloseButton", {kAlertSize.x * 0.5f - 50.0f, kAlertSize.y * 0.5f - 50.0f},
                                    {.size = {80, 80}, .color = Color::FromBytes(150, 150, 150), .caption = "×"},
                                    [alert] { alert->CloseButtonPressed(); });
  alert->closeButton = close.gameObject().weak();
  // Starts hidden; the handle stored above still lets the alert reach it.
  close.gameObject().SetActive(false);
  return *alert;
}

}  // namespace zt::title::widgets
