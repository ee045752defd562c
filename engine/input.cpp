#include "engine/input.h"

#include <algorithm>

namespace zt::engine {

void Input::EndFrame() {
  down_ = false;
  up_ = false;
  // Ended touches disappear; the rest become stationary until the feeder moves them.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

}  // namespace zt::engine
