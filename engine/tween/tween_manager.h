// Runs the tweens of a runtime.
#pragma once

namespace zt::engine {

class TweenManager {
 public:
  void Update(float dt);
};

}  // namespace zt::engine
