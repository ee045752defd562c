// Moves an interface element to one of two local positions when its scene loads: the
// Japanese layout on a device whose system language is Japanese, the English one otherwise.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace zt::core {

class LocalizeUIPosition final : public engine::Component {
 public:
  engine::Vec2 localPositionJP;
  engine::Vec2 localPositionEN;

  void Awake() override;
};

}  // namespace zt::core
