// A way from one scene to another: the screen fades to a colour (the game uses its sky),
// then the target scene loads. A second start while it fades does nothing.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace zt::engine {

class SceneTransition final : public Component {
 public:
  static constexpr float kFadeSeconds = 0.15f;
  static constexpr std::string_view kFadeObject = "SceneFade";

  Color fadeColor = Color::White();
  std::string scene = "GameScene";

  void PerformTransition();
  bool performing() const { return performing_; }

 private:
  bool performing_ = false;
};

}  // namespace zt::engine
