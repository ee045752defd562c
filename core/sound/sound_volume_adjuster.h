// Put on an object with a sound source: when it starts, the source takes the stored effect
// volume, so every effect of a scene plays at the player's setting.
#pragma once

#include "engine/component.h"

namespace zt::core::sound {

class SoundVolumeAdjuster final : public engine::Component {
 public:
  void Start() override { Adust(); }
  // The source's volume = "soundvolume" (default 1).
  void Adust();
};

}  // namespace zt::core::sound
