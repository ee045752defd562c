// Feeds SDL's mouse and finger events into a runtime's input, in the game's screen pixels
// (origin bottom left). The renderer's logical size is the game's screen, so SDL hands
// mouse points in those pixels already (origin top left) and fingers as 0..1 of that area;
// only the vertical axis is turned here. On a touch device the mouse stands in for a finger.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/input.h"

namespace zt::app {

// What an event meant for the interface: where the primary pointer went down, moved while
// down, or went up, or how many notches the wheel turned (away from the player is positive)
// where the mouse is.
struct PointerEdge {
  enum class Kind { None, Press, Move, Release, Wheel };
  Kind kind = Kind::None;
  engine::Vec2 screen;
  float notches = 0.0f;
};

class SdlInput {
 public:
  // `touchDevice`: the game reads touches (phones, tablets), not the mouse.
  SdlInput(engine::Vec2 screenSize, bool touchDevice) : screen_(screenSize), touchDevice_(touchDevice) {}

  PointerEdge Handle(const SDL_Event& event, engine::Input& input);
  // The app left the foreground: every touch ends as cancelled, as a phone reports it.
  void CancelTouches(engine::Input& input);

  // Where SDL's event coordinates land on the game's screen.
  engine::Vec2 FromMouse(int x, int y) const;
  engine::Vec2 FromFinger(float x, float y) const;

 private:
  // SDL's finger id of the mouse when it stands in for a finger.
  static constexpr SDL_FingerID kMouseFinger = -1;
  struct Finger {
    SDL_FingerID sdl;
    int id;
  };
  void SetTouch(engine::Input& input, SDL_FingerID finger, engine::Vec2 at, engine::TouchPhase phase);

  engine::Vec2 screen_;
  bool touchDevice_;
  std::vector<Finger> fingers_;  // fingers down, with the engine's id of each
  bool primaryIsFinger_ = false;
  SDL_FingerID primary_ = 0;  // the finger that also drives the mouse
};

}  // namespace zt::app
