// Feeds SDL's mouse and touch events into a runtime's input, in the game's screen pixels
// (origin bottom left), whatever the window's size.
#pragma once

#include <SDL.h>

#include "engine/input.h"

namespace zt::app {

class SdlInput {
 public:
  // `windowSize` and `screenSize` let a small window stand for a phone-sized screen.
  void Handle(const SDL_Event& event, engine::Input& input, engine::Vec2 windowSize, engine::Vec2 screenSize);
};

}  // namespace zt::app
