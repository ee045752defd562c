/*
 * Translates SDL mouse, wheel and finger events into the engine's mouse and touch state, and
 * returns the press, move, release or wheel step the event amounts to. Mouse and fingers share one
 * path: on a touch device the left button also acts as a finger, and the first finger down also
 * drives the mouse. The finger list links SDL's ids to the engine's small ones from the touch's
 * start to its end, so a finger's events must arrive in that order to count.
 */
#include "app/frontend/sdl_input.h"

#include <algorithm>

namespace zt::app {

using engine::TouchPhase;
using engine::Vec2;

// SDL counts y down from the top and the engine up from the bottom: on a screen 720 high, y 100
// becomes 620.
Vec2 SdlInput::FromMouse(int x, int y) const {
  return {static_cast<float>(x), screen_.y - static_cast<float>(y)};
}

// SDL gives finger positions as shares of the window from 0 to 1, so they are scaled as well as
// flipped.
Vec2 SdlInput::FromFinger(float x, float y) const { return {x * screen_.x, (1.0f - y) * screen_.y}; }

void SdlInput::SetTouch(engine::Input& input, SDL_FingerID finger, Vec2 at, TouchPhase phase) {
  auto known = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.sdl == finger; });
  if (known == fingers_.end()) {
    if (phase != TouchPhase::Began) return;  // a finger that went down before the window saw it
    // The lowest free id is taken: with 0 and 2 in use, a new finger gets 1.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    known = fingers_.insert(fingers_.end(), {finger, id});
  }
  // Copied first, because erasing the finger invalidates the iterator while the touch list below
  // still needs its id.
  const int id = known->id;
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) fingers_.erase(known);

  std::vector<engine::Touch> touches = input.touches();
  auto it = std::find_if(touches.begin(), touches.end(), [&](const engine::Touch& t) { return t.fingerId == id; });
  if (it == touches.end()) {
    touches.push_back({id, at, phase});
  } else {
    it->position = at;
    // A touch keeps Began for the frame it went down in, unless it already ended.
    if (!(it->phase == TouchPhase::Began && phase == TouchPhase::Moved)) it->phase = phase;
  }
  input.SetTouches(std::move(touches));
}

// Fingers still held are forgotten too, so their later moves and lifts change no touch until they
// go down again, and the next finger down can become the primary one.
void SdlInput::CancelTouches(engine::Input& input) {
  std::vector<engine::Touch> touches = input.touches();
  for (auto& t : touches) t.phase = TouchPhase::Canceled;
  input.SetTouches(std::move(touches));
  fingers_.clear();
  primaryIsFinger_ = false;
}

PointerEdge SdlInput::Handle(const SDL_Event& e, engine::Input& input) {
  using Kind = PointerEdge::Kind;
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      // SDL's copies of finger events: the fingers themselves are handled below.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      const Vec2 p = FromMouse(e.motion.x, e.motion.y);
      input.MoveMouse(p);
      // Moving without the left button updates the mouse position but is no drag, so no edge is
      // returned.
      if (!(e.motion.state & SDL_BUTTON_LMASK)) break;
      if (touchDevice_) SetTouch(input, kMouseFinger, p, TouchPhase::Moved);
      return {Kind::Move, p};
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float notches = e.wheel.preciseY;
      // A flipped wheel reports its values reversed; negating them gives one direction on every
      // desktop.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0.0f) break;
      return {Kind::Wheel, input.mousePosition(), notches};
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      const Vec2 p = FromMouse(e.button.x, e.button.y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down) input.PressMouse(p);
      else input.ReleaseMouse(p);
      if (touchDevice_) SetTouch(input, kMouseFinger, p, down ? TouchPhase::Began : TouchPhase::Ended);
      return {down ? Kind::Press : Kind::Release, p};
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 p = FromFinger(e.tfinger.x, e.tfinger.y);
      const SDL_FingerID finger = e.tfinger.fingerId;
      const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      SetTouch(input, finger, p, phase);
      // The first finger down also moves the mouse, so a desktop game plays on a touch screen.
      if (phase == TouchPhase::Began && !primaryIsFinger_) {
        primaryIsFinger_ = true;
        primary_ = finger;
        input.PressMouse(p);
        return {Kind::Press, p};
      }
      // Other fingers only update their touches. When the primary finger lifts, none of those
      // still down takes over; the next one to go down does.
      if (!primaryIsFinger_ || finger != primary_) break;
      if (phase == TouchPhase::Moved) {
        input.MoveMouse(p);
        return {Kind::Move, p};
      }
      if (phase == TouchPhase::Ended) {
        primaryIsFinger_ = false;
        input.ReleaseMouse(p);
        return {Kind::Release, p};
      }
      break;
    }
    default:
      break;
  }
  return {};
}

}  // namespace zt::app
