// Small builders for the title scene's pieces (labels, pictures, buttons, pop-up panels and
// the shared alert), so each panel group's set-up reads as a list of what it shows. Panels
// of other title menus use them too.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/ui/qz_pop_up.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace zt::title::widgets {

// A white rounded rectangle the front end knows how to draw; a tint gives it its colour.
inline constexpr std::string_view kRoundedSprite = "review_alert";

engine::GameObject& AddObject(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 pos);

// A label `width` wide and tall enough for one line of `fontSize`; it takes no pointer hits.
engine::Label& AddLabel(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 pos,
                        int fontSize, float width = 900.0f);

// A plain rectangle in `color`, or a picture the front end has a look for.
engine::Image& AddImage(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 pos,
                        engine::Vec2 size, engine::Color color, std::string sprite = {});

struct ButtonSpec {
  engine::Vec2 size{300.0f, 120.0f};
  engine::Color color = engine::Color::FromBytes(255, 160, 40);
  std::string caption = {};  // a label named NAME + "Label" when not empty
  int fontSize = 48;
  std::string sprite = std::string(kRoundedSprite);  // tinted by `color`
};
engine::Button& AddButton(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 pos,
                          const ButtonSpec& spec, std::function<void()> onClick);

// A pop-up: the object NAME holding a dimming background NAME + "Background" that covers
// any screen, and the contents panel NAME + "Contents" at `centre` (closed: scale 0,
// inactive until first opened).
struct PopUpParts {
  engine::GameObject* root = nullptr;
  engine::GameObject* background = nullptr;
  engine::GameObject* contents = nullptr;
  core::QZPopUp* popUp = nullptr;
};
PopUpParts AddPopUp(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 centre,
                    engine::Vec2 contentsSize,
                    engine::Color panelColor = engine::Color::FromBytes(255, 255, 255));

// The scene's shared alert (the object "SimpleAlert"): a message, an OK button that runs the
// alert's action and a close button for the variants that show one.
core::QZSimpleAlert& AddSimpleAlert(engine::Runtime& rt, engine::Transform& parent, engine::Vec2 centre);

// A dimming rectangle that covers any screen around `centre`.
engine::Image& AddDimming(engine::Runtime& rt, engine::Transform& parent, std::string name, engine::Vec2 centre);

}  // namespace zt::title::widgets
