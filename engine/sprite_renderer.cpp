/*
 * Computes the axis-aligned world box that encloses a sprite after its transform's scale and
 * rotation.
 */
#include "engine/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace zt::engine {

Rect SpriteRenderer::bounds() const {
  const Transform& t = gameObject().transform();
  const Vec2 scale = t.lossyScale();
  // Absolute values keep mirrored scales positive. A 2 by 1 sprite turned 90 degrees gives a 1 by
  // 2 box.
  const Vec2 half{std::abs(size.x * scale.x) * 0.5f, std::abs(size.y * scale.y) * 0.5f};
  const float r = t.rotation() * kDegToRad;
  const float c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
  // Extents of the rotated box.
  const Vec2 extent{half.x * c + half.y * s, half.x * s + half.y * c};
  return {t.position(), extent * 2.0f};
}

}  // namespace zt::engine
