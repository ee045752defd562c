// Building blocks of the title's pop-up panels (settings, profile, news, shop): a pop-up
// with its dimming background, texts localised by LocalizeUI in the four interface
// languages, and buttons made of a coloured picture and a caption. Positions are in the
// panels' reference layout (a 1125-pixel-wide phone); the pop-up's root scales it to the
// screen.
#pragma once

#include <string>
#include <string_view>

#include "core/ui/qz_pop_up.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace zt::title::panels {

// A text in the interface languages; an empty German or Korean text shows the English one.
struct Texts {
  std::string_view jp;
  std::string_view en;
  std::string_view de = {};
  std::string_view ko = {};
};

inline constexpr float kReferenceWidth = 1125.0f;
inline constexpr float kReferenceHeight = 2436.0f;
inline constexpr engine::Color kInk = engine::Color::FromBytes(70, 62, 58);
inline constexpr engine::Color kPanelColor = engine::Color::FromBytes(255, 250, 238);
inline constexpr engine::Color kDimColor = engine::Color::FromBytes(0, 0, 0, 140);
inline constexpr engine::Color kPlainButton = engine::Color::FromBytes(163, 169, 165);
inline constexpr engine::Color kCloseButton = engine::Color::FromBytes(248, 89, 60);

// How much the reference layout is scaled to fit this screen.
float LayoutFit(const engine::Runtime& rt);

engine::GameObject& Node(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 position);
engine::Image& AddImage(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 position,
                        engine::Vec2 size, engine::Color color);
// A label of a fixed text (a number, an identifier).
engine::Label& AddLabel(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 position,
                        engine::Vec2 size, int fontSize, engine::Color color = kInk);
// A label that LocalizeUI fills in the interface language when the scene starts.
engine::Label& AddText(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 position,
                       engine::Vec2 size, int fontSize, const Texts& texts, engine::Color color = kInk);
// A coloured picture with a localised caption ("Text") and a Button; the picture is the
// button object's Image.
engine::Button& AddButton(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 position,
                          engine::Vec2 size, engine::Color color, const Texts& caption, int fontSize = 44);
engine::Image& ImageOf(engine::Button& button);

struct PopUpParts {
  engine::GameObject* root = nullptr;      // centred on the screen, scaled to fit
  engine::GameObject* contents = nullptr;  // the panel that scales in and out
  core::QZPopUp* popUp = nullptr;
};
// A closed pop-up: the dimming background hidden, the contents at scale 0.
PopUpParts AddPopUp(engine::Runtime& rt, engine::GameObject& canvas, std::string name, engine::Vec2 panelSize);

// A closed pop-up whose root carries the panel's director `T` (with a `popUp` member), its
// title `prefix` + "TitleText" and its close button `prefix` + "CloseButton" at the top.
template <class T>
struct Panel {
  T* director = nullptr;
  engine::GameObject* contents = nullptr;
};
template <class T>
Panel<T> AddPanel(engine::Runtime& rt, engine::GameObject& canvas, std::string name, const std::string& prefix,
                  engine::Vec2 panelSize, const Texts& title, void (T::*close)()) {
  PopUpParts parts = AddPopUp(rt, canvas, std::move(name), panelSize);
  T* director = parts.root->template AddComponent<T>();
  director->popUp = parts.popUp;
  const float top = panelSize.y * 0.5f - 88.0f;
  AddText(rt, *parts.contents, prefix + "TitleText", {-100, top}, {600, 110}, 60, title);
  AddButton(rt, *parts.contents, prefix + "CloseButton", {410, top}, {120, 110}, kCloseButton, {"×", "×"}, 64)
      .onClick.AddListener(*director, [director, close] { (director->*close)(); });
  return {director, parts.contents};
}

// The object behind a reference, unless it is gone or going.
engine::GameObject* Live(const engine::ObjectRef& ref);
void SetActive(const engine::ObjectRef& ref, bool active);

}  // namespace zt::title::panels

namespace zt::title::panels {

// A slider over 0..1 with its look (engine/ui/slider_look.h); the player drags it through the front end.
engine::Slider& AddSlider(engine::Runtime& rt, engine::GameObject& parent, std::string name, engine::Vec2 position,
                          float width);

}  // namespace zt::title::panels
