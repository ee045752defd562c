// A slider the player can see and drag: a track (the slider's own image), a fill up to the
// value and a handle at it, kept as data the front end draws. A press on the track takes
// the slider; while held, the pointer's x sets the value.
#pragma once

#include "engine/component.h"

namespace zt::engine {

class Image;

class SliderLook final : public Component {
 public:
  Image* fill = nullptr;
  Image* handle = nullptr;
  float width = 0.0f;  // of the track, in its own units
  void Update() override;
  void LateUpdate() override;

 private:
  bool dragging_ = false;
};

}  // namespace zt::engine
