// A real SDL window on SDL's dummy video driver (no display needed) with a software
// renderer. Events pushed here pass SDL's own renderer mapping, as pointer events from a
// screen do, so a test clicks at a window pixel and the front end receives what SDL makes
// of it. Sizes are window pixels; the helpers place a game screen point in the window as
// SDL's letterboxing does.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <functional>

#include "engine/math.h"

namespace zt::app::testing {

class DummyWindow {
 public:
  DummyWindow(int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;
    videoUp_ = true;
    window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  ~DummyWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  DummyWindow(const DummyWindow&) = delete;
  DummyWindow& operator=(const DummyWindow&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  void Resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

  // Where a point of a `screen`-sized game screen (origin bottom left) shows in the window.
  engine::Vec2 WindowPixel(engine::Vec2 screen, engine::Vec2 point) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const float scale = std::min(static_cast<float>(w) / screen.x, static_cast<float>(h) / screen.y);
    const float left = (static_cast<float>(w) - screen.x * scale) * 0.5f;
    const float top = (static_cast<float>(h) - screen.y * scale) * 0.5f;
    return {left + point.x * scale, top + (screen.y - point.y) * scale};
  }
  engine::Vec2 SizeInPixels() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  void MouseButton(engine::Vec2 pixel, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(pixel.x + 0.5f);
    e.button.y = static_cast<int>(pixel.y + 0.5f);
    SDL_PushEvent(&e);
  }
  void MouseMove(engine::Vec2 pixel, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_);
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    e.motion.x = static_cast<int>(pixel.x + 0.5f);
    e.motion.y = static_cast<int>(pixel.y + 0.5f);
    SDL_PushEvent(&e);
  }
  // Notches of the wheel, away from the player positive, where the mouse last moved.
  void Wheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(window_);
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
  }
  // A finger as a touch screen reports it: 0..1 of the window.
  void Finger(Uint32 type, SDL_FingerID finger, engine::Vec2 pixel) {
    const engine::Vec2 size = SizeInPixels();
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = pixel.x / size.x;
    e.tfinger.y = pixel.y / size.y;
    e.tfinger.pressure = 1.0f;
    e.tfinger.windowID = SDL_GetWindowID(window_);
    SDL_PushEvent(&e);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  // Hands every queued event to `sink`, as the window loop does before a frame.
  void Deliver(const std::function<void(const SDL_Event&)>& sink) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) sink(e);
  }

 private:
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace zt::app::testing
