// How the desktop front end draws a named picture until the game has its artwork: a flat
// colour, a shape, and an icon or a caption per sprite name. Pictures without a look here are
// drawn as their tint on the world, and not at all on the interface (a panel that is only a
// frame would otherwise cover the match in white).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/frontend/icon_shapes.h"

#include "engine/math.h"

namespace zt::app {

enum class LookShape { Rect, Ellipse, RoundedRect };

struct SpriteLook {
  engine::Color color;
  LookShape shape = LookShape::Rect;
  std::string_view caption;  // drawn centred on the picture, in the game's font
  LookIcon icon = LookIcon::None;  // drawn centred on the picture, in `ink`
  engine::Color ink = engine::Color::White();
};

// The look of a picture name, or nullptr when it has none.
const SpriteLook* FindSpriteLook(std::string_view sprite);
// Every picture name with its look.
std::span<const std::pair<std::string_view, SpriteLook>> SpriteLooks();

}  // namespace zt::app
