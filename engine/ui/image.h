// A picture on the interface: the sprite to draw, its tint, and how much of it is filled
// (progress rings and bars draw only `fillAmount` of the picture).
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/ui/graphic.h"

namespace zt::engine {

class Image : public Graphic {
 public:
  std::string sprite;  // picture name; empty draws a plain rectangle in `color`

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount) { fillAmount_ = Clamp(amount, 0.0f, 1.0f); }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace zt::engine
