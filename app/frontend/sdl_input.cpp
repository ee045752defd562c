#include "app/frontend/sdl_input.h"

namespace zt::app {

void SdlInput::Handle(const SDL_Event& e, engine::Input& input, engine::Vec2 window, engine::Vec2 screen) {
  auto toScreen = [&](float wx, float wy) {
    return engine::Vec2{wx / window.x * screen.x, screen.y - wy / window.y * screen.y};
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      input.MoveMouse(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT)
        input.PressMouse(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        input.ReleaseMouse(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    default:
      break;
  }
}

}  // namespace zt::app
