// Touch and mouse state of one frame, fed by the front end (SDL) or by a test before Tick.
// Positions are screen pixels with the origin at the bottom left, as the game's input reads them.
#pragma once

#include <vector>

#include "engine/math.h"

namespace zt::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Touches of the current frame.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }

  Vec2 mousePosition() const { return mouse_; }
  bool GetMouseButton(int button) const { return button == 0 && held_; }
  bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
  bool touchSupported() const { return touchSupported_; }
  void SetTouchSupported(bool on) { touchSupported_ = on; }

  // Feeding, by the front end or a test.
  void MoveMouse(Vec2 p) { mouse_ = p; }
  void PressMouse(Vec2 p) { mouse_ = p; down_ = true; held_ = true; }
  void ReleaseMouse(Vec2 p) { mouse_ = p; up_ = true; held_ = false; }

  // Clears the one-frame edges; the runtime calls this at the end of every frame.
  void EndFrame();

 private:
  std::vector<Touch> touches_;
  Vec2 mouse_;
  bool held_ = false, down_ = false, up_ = false;
  bool touchSupported_ = false;
};

}  // namespace zt::engine
