/*
 * Builds the canvases, panels, labels and buttons that the economy's views are assembled from, and
 * defines the units they are placed in. Each canvas is scaled by a ratio of screen to layout size,
 * and the matching size function divides the screen by that same ratio, so positions in layout
 * units land correctly on any device. Buttons and full-screen views are composed from the panel
 * and label builders.
 */
#include "economy/views/view_kit.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"

namespace zt::economy::views {

namespace {

// Takes the smaller ratio so the whole layout fits both ways. A 1536 x 2048 screen gives
// min(1.365, 1.024) = 1.024, and LayoutSize then reports 1500 x 2000: the spare room appears as
// extra width.
float LayoutScale(engine::Runtime& rt) {
  const engine::Vec2 screen = rt.screenSize();
  const float s = std::min(screen.x / kLayoutWidth, screen.y / kLayoutHeight);
  // A screen size of zero would otherwise make the size functions divide by zero.
  return s > 0.0f ? s : 1.0f;
}

// Uses width alone, so the layer is 1125 units wide on any real screen while its height varies:
// 1536 x 2048 gives 1125 x 1500, less than the layout height.
float TitleScale(engine::Runtime& rt) {
  const float s = rt.screenSize().x / kLayoutWidth;
  return s > 0.0f ? s : 1.0f;
}

// The scene's canvas `name`, made on first use at `order` and `scale`.
engine::GameObject& ScaledCanvas(engine::Runtime& rt, std::string_view name, int order, float scale) {
  // An existing canvas, even a hidden one, is returned as it stands; `order` and `scale` count
  // only when it is first made.
  if (engine::GameObject* existing = rt.FindIncludingInactive(name)) return *existing;
  engine::GameObject& canvas = rt.CreateObject(std::string(name));
  canvas.AddComponent<engine::Canvas>()->sortingOrder = order;
  canvas.transform().SetLocalScale({scale, scale});
  return canvas;
}

}  // namespace

engine::GameObject& EconomyCanvas(engine::Runtime& rt) {
  return ScaledCanvas(rt, kEconomyCanvas, kEconomyCanvasOrder, LayoutScale(rt));
}

engine::GameObject& TitleLayer(engine::Runtime& rt) { return ScaledCanvas(rt, kTitleLayer, kTitleLayerOrder, TitleScale(rt)); }

engine::Vec2 TitleLayerSize(engine::Runtime& rt) { return rt.screenSize() * (1.0f / TitleScale(rt)); }

engine::Vec2 LayoutSize(engine::Runtime& rt) { return rt.screenSize() * (1.0f / LayoutScale(rt)); }
engine::Vec2 ScreenCentre(engine::Runtime& rt) { return LayoutSize(rt) * 0.5f; }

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
  // Lets presses pass through to whatever lies behind, such as the face of a button carrying this
  // caption.
  label->raycastTarget = false;
  return *label;
}

engine::Button& TextButton(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 at,
                           engine::Vec2 size, engine::Color color, std::string caption, int fontSize) {
  engine::Image& face = Panel(rt, parent, std::move(name), at, size, color);
  Text(rt, face.transform(), "Text", {}, size, fontSize, std::move(caption));
  // The button goes on the face's own object, so the returned button's object is also the parent
  // of the "Text" caption.
  return *face.gameObject().AddComponent<engine::Button>();
}

engine::GameObject& ViewPanel(engine::Runtime& rt, std::string_view name, engine::Vec2 size, float headingY,
                              std::string heading) {
  engine::GameObject& canvas = EconomyCanvas(rt);
  engine::GameObject& root = rt.CreateObject(std::string(name), &canvas.transform());
  // With the root at the screen's centre, the children below use offsets from the centre, and a
  // dim panel of the full layout size reaches every edge. The root is returned active, so a view
  // that should start hidden must be deactivated by its builder.
  root.transform().SetLocalPosition(ScreenCentre(rt));
  // Shown, it dims the whole screen and holds its touches, in front of all that was there.
  root.AddComponent<engine::BringToFrontOnEnable>();
  Panel(rt, root.transform(), "Dim", {}, LayoutSize(rt), kViewDim);
  Panel(rt, root.transform(), "Back", {}, size, kViewBack);
  Text(rt, root.transform(), "Title", {0, headingY}, {900, 100}, 56, std::move(heading));
  return root;
}

void SetText(engine::GameObject& root, std::string_view path, std::string_view text) {
  if (auto* label = Child<engine::Label>(root, path)) label->text = std::string(text);
}

// A path that matches nothing is skipped silently, so a button and the name used to switch it must
// be changed together.
void SetActive(engine::GameObject& root, std::string_view path, bool active) {
  if (engine::GameObject* go = ChildObject(root, path)) go->SetActive(active);
}

}  // namespace zt::economy::views
