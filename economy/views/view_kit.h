// The few pieces every economy view is made of, as scene data the front end draws: a
// panel (a plain rectangle until the artwork exists), a label and a button with its caption.
// Views live on their own canvas above the title's, so hiding the title leaves them shown.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace zt::economy::views {

inline constexpr std::string_view kEconomyCanvas = "EconomyCanvas";
// Above the title's pop-ups, below its shared alert, which the gem trade's alerts use.
inline constexpr int kEconomyCanvasOrder = 15;
inline constexpr std::string_view kTitleLayer = "TitleEconomyLayer";
// Above the title's own screen, below its pop-ups.
inline constexpr int kTitleLayerOrder = 6;

// The views are laid out for a screen of at least kLayoutWidth x kLayoutHeight units; the
// canvas scales them to fit the device's screen.
inline constexpr float kLayoutWidth = 1125.0f;
inline constexpr float kLayoutHeight = 2000.0f;

// The scene's economy canvas, made on first use.
engine::GameObject& EconomyCanvas(engine::Runtime& rt);
// The canvas of the title's own economy pieces (entry buttons, coin count, gift box), below
// every pop-up, made on first use. It scales as the title's own canvases do, to the screen's
// width, so its pieces keep their places beside the title's.
engine::GameObject& TitleLayer(engine::Runtime& rt);
engine::Vec2 TitleLayerSize(engine::Runtime& rt);
// The whole screen and its centre, in the canvas's units.
engine::Vec2 LayoutSize(engine::Runtime& rt);
engine::Vec2 ScreenCentre(engine::Runtime& rt);

engine::Image& Panel(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 at,
                     engine::Vec2 size, engine::Color color);
engine::Label& Text(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 at,
                    engine::Vec2 size, int fontSize, std::string text = {});
// A button with a caption label "Text" inside it.
engine::Button& TextButton(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 at,
                           engine::Vec2 size, engine::Color color, std::string caption, int fontSize = 40);

// A screen of its own: a panel of `size` at the centre of the economy canvas, with its
// heading "Title" `headingY` above the centre.
engine::GameObject& ViewPanel(engine::Runtime& rt, std::string_view name, engine::Vec2 size, float headingY,
                              std::string heading);

// A named child's component (nullptr when the child or component is missing).
template <class T>
T* Child(engine::GameObject& root, std::string_view path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}
inline engine::GameObject* ChildObject(engine::GameObject& root, std::string_view path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}
// Sets a child label's text when it exists.
void SetText(engine::GameObject& root, std::string_view path, std::string_view text);
void SetActive(engine::GameObject& root, std::string_view path, bool active);

// Colours shared by the views.
inline constexpr engine::Color kViewBack = engine::Color{0.12f, 0.16f, 0.24f, 0.94f};
inline constexpr engine::Color kViewDim = engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
inline constexpr engine::Color kCardBack = engine::Color{0.96f, 0.96f, 0.97f, 1.0f};
inline constexpr engine::Color kAction = engine::Color{1.0f, 0.63f, 0.16f, 1.0f};
inline constexpr engine::Color kQuiet = engine::Color{0.35f, 0.43f, 0.55f, 1.0f};
inline constexpr engine::Color kBlueGem = engine::Color{0.25f, 0.55f, 1.0f, 1.0f};
inline constexpr engine::Color kDark = engine::Color{0.1f, 0.1f, 0.12f, 1.0f};

}  // namespace zt::economy::views
