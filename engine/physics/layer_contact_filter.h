// Applies the layer collision matrix to Box2D: two fixtures make a contact only when their
// colliders' layers collide. Box2D's own category bits have room for 16 layers, not 32.
#pragma once

#include <box2d/b2_world_callbacks.h>

#include "engine/physics/layer_collision_matrix.h"

namespace zt::engine {

class LayerContactFilter final : public b2ContactFilter {
 public:
  explicit LayerContactFilter(const LayerCollisionMatrix& matrix) : matrix_(matrix) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

 private:
  const LayerCollisionMatrix& matrix_;
};

}  // namespace zt::engine
