// The component on every animal object: it notices a fall into the water (the trigger tagged
// "WaterGameOver", or dropping below y = -6) and hands it to the match controller, and gives
// the dropper a haptic pulse when its freshly placed animal lands.
#pragma once

#include "engine/component.h"

namespace zt::engine {
class Collider2D;
struct Collision2D;
}  // namespace zt::engine

namespace zt::match {

class AnimalGenerator;

class AnimalController final : public engine::Component {
 public:
  bool isMainAnimal = false;
  bool hapticSound = true;
  int hapticCount = 0;
  float hapticDuration = 0.1f;
  float hapticDelta = 0.0f;
  bool isUseHapticFromSetting = true;
  bool isSmallAnimal = false;

  // Seconds between entering the water and the fall.
  static constexpr float kWaterFallDelay = 0.3f;
  static constexpr float kFallBelowY = -6.0f;
  static constexpr float kHapticMinSpeed = 0.4f;
  static constexpr float kHapticStrongSpeed = 2.5f;

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  // The fall, as the water or the depth check reports it.
  void Fall();

 private:
  AnimalGenerator* generator() const;
};

}  // namespace zt::match
