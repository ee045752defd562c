// A circle collider around the collider's offset. A non-uniform scale grows the radius by
// the larger axis.
#pragma once

#include "engine/physics/collider2d.h"

namespace zt::engine {

class CircleCollider2D final : public Collider2D {
 public:
  explicit CircleCollider2D(float radius = 0.5f) : radius_(radius) {}

  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void BuildShapes(const Affine2D& map, ShapeList& out) const override;

 private:
  float radius_;
};

}  // namespace zt::engine
