// One image of an emote burst: it waits its delay, flies up and out from the emote animal
// while it grows to full size (mirrored on the opponent's side), plays its sound and is gone
// 0.9 s after it set off.
#pragma once

#include "engine/component.h"

namespace zt::emotes {

class EmoteImageController final : public engine::Component {
 public:
  static constexpr float kFlySeconds = 0.7f;
  static constexpr float kGrowSeconds = 0.35f;
  static constexpr float kLifeAfterDelay = 0.9f;
  static constexpr float kRise = 330.0f;  // x + y of the flight

  float actionDelay = 0.0f;

  // Scales its sound by the player's sound volume.
  void Start() override;
  void MoveImage(float move_distance_x, bool me);
  void PlaySound();
  void DestroySelf();
};

}  // namespace zt::emotes
