// A rectangle collider of `size`, centred on the collider's offset.
#pragma once

#include "engine/physics/collider2d.h"

namespace zt::engine {

class BoxCollider2D final : public Collider2D {
 public:
  explicit BoxCollider2D(Vec2 size = {1.0f, 1.0f}) : size_(size) {}

  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  void BuildShapes(const Affine2D& map, ShapeList& out) const override;

 private:
  Vec2 size_;
};

}  // namespace zt::engine
