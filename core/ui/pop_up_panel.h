// A pop-up panel laid out on the reference screen (1125 x 2436) and scaled to fit the real
// one: a root at the screen's centre holding a QZPopUp, a dimmed background that covers the
// screen, and the panel (closed) whose children are placed in reference units around its
// centre. Panels built this way look the same on every device shape.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/localisation/localized_text.h"

#include "engine/game_object.h"
#include "engine/math.h"

namespace zt::engine {
class Label;
class Runtime;
}

namespace zt::core {

class QZPopUp;

inline constexpr engine::Vec2 kReferenceScreen{1125.0f, 2436.0f};

struct PopUpPanel {
  engine::GameObject& root;
  QZPopUp& popUp;
  engine::GameObject& background;
  engine::GameObject& contents;
};

// `parent` is a canvas in screen pixels; `sprite` is the panel's picture.
PopUpPanel BuildPopUpPanel(engine::Runtime& runtime, engine::GameObject& parent, std::string name,
                           engine::Vec2 panelSize, std::string_view sprite);

// How much the reference screen shrinks or grows to fit this runtime's screen.
float ReferenceScale(const engine::Runtime& runtime);

// What such panels are made of: a label in the panels' dark ink, and a light button with
// its caption in the interface language.
inline constexpr engine::Color kPanelInk = engine::Color::FromBytes(50, 55, 70);
engine::Label& AddPanelLabel(engine::Runtime& runtime, engine::GameObject& parent, std::string name, engine::Vec2 at,
                             engine::Vec2 size, int fontSize);
engine::GameObject& AddPanelButton(engine::Runtime& runtime, engine::GameObject& parent, std::string name,
                                   engine::Vec2 at, engine::Vec2 size, const LocalizedText& caption,
                                   std::function<void()> onClick, int fontSize = 38);

}  // namespace zt::core
