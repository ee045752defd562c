#include "engine/tween/tween_manager.h"

namespace zt::engine {

void TweenManager::Update(float) {}

}  // namespace zt::engine
