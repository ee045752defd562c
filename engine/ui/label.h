// A text label: the text the player reads, with its size and alignment.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace zt::engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Label : public Graphic {
 public:
  std::string text;  // UTF-8
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

}  // namespace zt::engine
