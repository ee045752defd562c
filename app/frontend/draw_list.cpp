/*
 * Collects a frame's drawing calls into a list while folding them into one running hash. Clear
 * starts each frame; the Add methods then append an item and mix in what shapes its look, so the
 * same items in another order give another hash. A field added to the items must be mixed too if
 * it changes the picture.
 */
#include "app/frontend/draw_list.h"

#include <bit>

namespace zt::app {

namespace {
constexpr uint64_t kHashSeed = 0xcbf29ce484222325ULL;
}  // namespace

// Mixes the exact bits, so 0.25 and 0.5 stay distinct where a conversion to integer would make
// both 0.
void DrawList::Mix(float value) { Mix(std::bit_cast<uint32_t>(value)); }

void DrawList::MixText(std::string_view text) {
  Mix(static_cast<uint32_t>(text.size()));
  for (unsigned char ch : text) Mix(static_cast<uint32_t>(ch));
}

void DrawList::Mix(engine::Color c) {
  for (float v : {c.r, c.g, c.b, c.a}) Mix(v);
}

// The hash is reset before the background and size go in, so even frames without items differ when
// those do.
void DrawList::Clear(engine::Color background, engine::Vec2 screenSize) {
  items_.clear();
  points_.clear();
  background_ = background;
  screenSize_ = screenSize;
  hash_ = kHashSeed;
  Mix(background);
  Mix(screenSize.x);
  Mix(screenSize.y);
}

void DrawList::AddPolygon(std::span<const engine::Vec2> points, engine::Color color, bool outline,
                          const engine::GameObject* source) {
  if (points.size() < 3) return;
  DrawItem& item = items_.emplace_back();
  item.kind = DrawItem::Kind::Polygon;
  item.source = source;
  item.color = color;
  // An index, not a pointer, because `points_` may move as it grows. After a four-point polygon, a
  // triangle gets first 4 and count 3.
  item.first = static_cast<uint32_t>(points_.size());
  item.count = static_cast<uint32_t>(points.size());
  item.outline = outline;
  points_.insert(points_.end(), points.begin(), points.end());
  // Each kind starts with its own word, and polygons have two, which also carries the outline flag
  // into the hash.
  Mix(outline ? 0x9e3779b9u : 0x7f4a7c15u);
  Mix(color);
  Mix(item.count);
  for (engine::Vec2 p : points) {
    Mix(p.x);
    Mix(p.y);
  }
}

void DrawList::AddText(std::string_view text, engine::Vec2 center, int pixelSize, engine::Color color, float maxWidth,
                       float angle, const engine::GameObject* source) {
  if (text.empty() || pixelSize <= 0) return;
  DrawItem& item = items_.emplace_back();
  item.kind = DrawItem::Kind::Text;
  item.source = source;
  item.color = color;
  item.text = text;
  item.center = center;
  item.pixelSize = pixelSize;
  item.maxWidth = maxWidth;
  item.angle = angle;
  Mix(0x85ebca6bu);
  Mix(color);
  MixText(text);
  for (float v : {center.x, center.y, maxWidth, angle}) Mix(v);
  Mix(static_cast<uint32_t>(pixelSize));
}

void DrawList::AddArt(std::string_view name, engine::Vec2 center, engine::Vec2 size, engine::Color tint, float angle,
                      const engine::GameObject* source) {
  DrawItem& item = items_.emplace_back();
  item.kind = DrawItem::Kind::Art;
  item.source = source;
  item.color = tint;
  item.text = name;
  item.center = center;
  item.size = size;
  item.angle = angle;
  Mix(0xc2b2ae35u);
  Mix(tint);
  MixText(name);
  for (float v : {center.x, center.y, size.x, size.y, angle}) Mix(v);
}

}  // namespace zt::app
