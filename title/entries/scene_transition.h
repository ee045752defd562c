// The play buttons' way into the game scene: the screen fades to the button's colour (the
// sky of the current background), then the scene loads. A second press while it fades does
// nothing.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace zt::title {

class SceneTransition final : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.15f;
  static constexpr std::string_view kFadeObject = "SceneFade";

  engine::Color fadeColor = engine::Color::White();
  std::string scene = "GameScene";

  void PerformTransition();
  bool performing() const { return performing_; }

 private:
  bool performing_ = false;
};

}  // namespace zt::title
