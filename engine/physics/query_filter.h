// What a physics query may report: colliders on the layers of `layerMask`, and triggers
// only when `includeTriggers` is set (on by default, so probes see trigger zones too).
#pragma once

#include <cstdint>

#include "engine/physics/layer_collision_matrix.h"

namespace zt::engine {

struct QueryFilter {
  uint32_t layerMask = kAllLayers;
  bool includeTriggers = true;
};

}  // namespace zt::engine
