// One frame's picture as data: every polygon, text and picture the renderer draws, in the order it
// draws them, in the game's screen pixels (origin bottom left), with the object each came
// from. No SDL here, so a test reads it headless; its hash, built as items are added, is
// what lets the window skip a frame that would look exactly like the one on screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace zt::engine {
class GameObject;
}

namespace zt::app {

struct DrawItem {
  enum class Kind : uint8_t { Polygon, Text, Art };
  Kind kind = Kind::Polygon;
  const engine::GameObject* source = nullptr;  // the object it shows; nullptr for the background
  engine::Color color;
  // Polygon: a convex outline, its points in DrawList::points(); `outline` edges it a shade darker.
  uint32_t first = 0, count = 0;
  bool outline = false;
  // Text: centred on `center`, turned `angle` degrees counter-clockwise, no wider than
  // `maxWidth` pixels when that is above 0. Art: the drawing named `text`, fitted into
  // `size` about `center`, tinted by `color` and turned `angle` degrees.
  std::string text;
  engine::Vec2 center, size;
  int pixelSize = 0;
  float maxWidth = 0.0f, angle = 0.0f;
};

class DrawList {
 public:
  void Clear(engine::Color background, engine::Vec2 screenSize);

  void AddPolygon(std::span<const engine::Vec2> points, engine::Color color, bool outline,
                  const engine::GameObject* source);
  void AddText(std::string_view text, engine::Vec2 center, int pixelSize, engine::Color color, float maxWidth,
               float angle, const engine::GameObject* source);
  void AddArt(std::string_view name, engine::Vec2 center, engine::Vec2 size, engine::Color tint, float angle,
              const engine::GameObject* source);

  engine::Color background() const { return background_; }
  engine::Vec2 screenSize() const { return screenSize_; }
  const std::vector<DrawItem>& items() const { return items_; }
  std::span<const engine::Vec2> PointsOf(const DrawItem& item) const {
    return std::span(points_).subspan(item.first, item.count);
  }
  // Equal hashes: the same picture (which objects drew it does not count).
  uint64_t hash() const { return hash_; }

 private:
  void Mix(uint32_t word) { hash_ = (hash_ ^ word) * 0x100000001b3ULL; }
  void Mix(float value);
  void Mix(engine::Color c);
  // The length first, so "ab" + "c" and "a" + "bc" in neighbouring items mix differently.
  void MixText(std::string_view text);

  engine::Color background_;
  engine::Vec2 screenSize_;
  std::vector<DrawItem> items_;
  std::vector<engine::Vec2> points_;
  uint64_t hash_ = 0;
};

}  // namespace zt::app
