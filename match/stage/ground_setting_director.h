// The zoom-setting screen ("GroundSettingScene", opened from the settings): a slider around
// the device's default zoom that previews on the main camera at once, a button that stores
// the choice as "OrthographicSize" and returns to the title, and one back to the default.
#pragma once

#include <string_view>

#include "engine/component.h"

namespace zt::engine {
class Camera;
class Runtime;
class Slider;
}  // namespace zt::engine

namespace zt::match {

inline constexpr std::string_view kGroundSettingSceneName = "GroundSettingScene";

class GroundSettingDirector final : public engine::Component {
 public:
  static constexpr float kSliderReach = 1.2f;  // either side of the default
  static constexpr float kFallbackSize = 6.0f;  // where no device rule applies

  engine::Slider* slider = nullptr;
  engine::Camera* mainCamera = nullptr;
  float defaultSize = kFallbackSize;

  void Start() override;

  void SliderValueChanged(float value);
  void DecideButtonPressed();
  void DefaultButtonPressed();
};

// The screen's default zoom on this device (the match camera's rule with the fallback 6).
float GroundSettingDefaultSize(engine::Runtime& runtime);

// Registers "GroundSettingScene": a stage preview under the camera, the slider and the two
// buttons, and the director that drives them.
void RegisterGroundSettingScene(engine::Runtime& runtime);

}  // namespace zt::match
