/*
 * Looks up both colliders' applied layers in the shared matrix; a fixture without a collider is
 * never filtered out.
 */
#include "engine/physics/layer_contact_filter.h"

#include "engine/physics/box2d_convert.h"
#include "engine/physics/collider2d.h"

namespace zt::engine {

bool LayerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Collider2D* ca = ColliderOf(a);
  const Collider2D* cb = ColliderOf(b);
  if (!ca || !cb) return true;
  return matrix_.Get(ca->applied_.layer, cb->applied_.layer);
}

}  // namespace zt::engine
