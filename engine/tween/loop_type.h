// How a looping tween or sequence runs its second and later loops.
#pragma once

namespace zt::engine {

enum class LoopType {
  Restart,      // every loop runs from the start value again
  Yoyo,         // odd loops run backwards
  Incremental,  // every loop continues from where the last one ended (tweens only)
};

}  // namespace zt::engine
