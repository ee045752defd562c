#include "economy/views/view_kit.h"

#include "engine/ui/canvas.h"

namespace zt::economy::views {

engine::GameObject& EconomyCanvas(engine::Runtime& rt) {
  if (engine::GameObject* existing = rt.FindIncludingInactive(kEconomyCanvas)) return *existing;
  engine::GameObject& canvas = rt.CreateObject(std::string(kEconomyCanvas));
  canvas.AddComponent<engine::Canvas>()->sortingOrder = kEconomyCanvasOrder;
  return canvas;
}

engine::Vec2 ScreenCentre(engine::Runtime& rt) { return rt.screenSize() * 0.5f; }

engine::Image& Panel(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 at,
                     engine::Vec2 size, engine::Color color) {
  engine::GameObject& go = rt.CreateObject(std::move(name), &parent);
  go.transform().SetLocalPosition(at);
  auto* image = go.AddComponent<engine::Image>();
  image->size = size;
  image->color = color;
  return *image;
}

engine::Label& Text(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 at,
                    engine::Vec2 size, int fontSize, std::string text) {
  engine::GameObject& go = rt.CreateObject(std::move(name), &parent);
  go.transform().SetLocalPosition(at);
  auto* label = go.AddComponent<engine::Label>();
  label->size = size;
  label->fontSize = fontSize;
  label->text = std::move(text);
  label->raycastTarget = false;
  return *label;
}

engine::Button& TextButton(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 at,
                           engine::Vec2 size, engine::Color color, std::string caption, int fontSize) {
  engine::Image& face = Panel(rt, parent, std::move(name), at, size, color);
  Text(rt, face.transform(), "Text", {}, size, fontSize, std::move(caption));
  return *face.gameObject().AddComponent<engine::Button>();
}

void SetText(engine::GameObject& root, std::string_view path, std::string_view text) {
  if (auto* label = Child<engine::Label>(root, path)) label->text = std::string(text);
}

void SetActive(engine::GameObject& root, std::string_view path, bool active) {
  if (engine::GameObject* go = ChildObject(root, path)) go->SetActive(active);
}

}  // namespace zt::economy::views
