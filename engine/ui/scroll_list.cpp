#include "engine/ui/scroll_list.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/interface_raycast.h"

namespace zt::engine {

namespace {

// Slower than this a coasting list is at rest, in layout units a second.
constexpr float kRestSpeed = 1.0f;
// How quickly the measured speed follows the finger: a tenth of a second to catch up.
constexpr float kSpeedFollow = 10.0f;
// A finger held still this long before it lifts leaves the list at rest, in seconds.
constexpr float kStillRelease = 0.08f;

const Canvas* CanvasAbove(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent())
    if (const Canvas* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

bool IsInSubtree(const Transform& node, const Transform& root) {
  for (const Transform* p = &node; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

}  // namespace

void ScrollList::SetContent(GameObject& content) { content_ = content.weak(); }

Transform& ScrollList::contentTransform() const {
  auto content = content_.lock();
  return content && !content->destroyed() ? content->transform() : transform();
}

int ScrollList::itemCount() const { return contentTransform().childCount(); }

void ScrollList::SetExtent(Rect viewport, Vec2 contentSize) {
  viewport_ = viewport;
  contentSize_ = contentSize;
}

Vec2 ScrollList::scrollRange() const {
  return {std::max(0.0f, contentSize_.x - viewport_.size.x), std::max(0.0f, contentSize_.y - viewport_.size.y)};
}

Vec2 ScrollList::scrollOffset() const {
  const Vec2 range = scrollRange();
  return {position_.x * range.x, (1.0f - position_.y) * range.y};
}

void ScrollList::LayOutRows(const std::vector<GameObject*>& rows, float rowHeight, int visibleRows, float width) {
  const float window = rowHeight * static_cast<float>(visibleRows);
  // The window's top is the first row's top edge.
  SetExtent({{0.0f, (rowHeight - window) * 0.5f}, {width, window}}, {width, rowHeight * static_cast<float>(rows.size())});
  const float offset = scrollOffset().y;
  constexpr float kEdge = 0.5f;  // what rounding leaves of a row over the edge still fits
  for (size_t i = 0; i < rows.size(); ++i) {
    const float top = rowHeight * static_cast<float>(i) - offset;  // below the window's top
    rows[i]->transform().SetLocalPosition({0.0f, -top});
    rows[i]->SetActive(top >= -kEdge && top + rowHeight <= window + kEdge);
  }
}

std::optional<Rect> ScrollList::screenViewport() const {
  const Canvas* canvas = CanvasAbove(transform());
  if (!canvas) return std::nullopt;
  const Transform& t = transform();
  const Vec2 scale = t.lossyScale();
  const Vec2 half{std::abs(viewport_.size.x * scale.x) * 0.5f, std::abs(viewport_.size.y * scale.y) * 0.5f};
  const Vec2 centre = t.TransformPoint(viewport_.center);
  if (canvas->screenSpace) return Rect{centre, half * 2.0f};
  const Camera* camera = Camera::Main(runtime());
  if (!camera) return std::nullopt;
  const Vec2 lowerLeft = camera->WorldToScreenPoint(centre - half);
  const Vec2 upperRight = camera->WorldToScreenPoint(centre + half);
  return Rect{(lowerLeft + upperRight) * 0.5f, upperRight - lowerLeft};
}

void ScrollList::SetNormalizedPosition(Vec2 position) {
  const Vec2 clamped{Clamp(position.x, 0.0f, 1.0f), Clamp(position.y, 0.0f, 1.0f)};
  if (clamped == position_) return;
  position_ = clamped;
  onValueChanged.Invoke(position_);
}

bool ScrollList::ScrollFromUser(Vec2 delta) {
  if (!IsInteractable()) return false;
  // A barred axis gets a zero delta and keeps its place. At the end of the range the clamp absorbs
  // the drag and the result is still true.
  SetNormalizedPosition({position_.x + (horizontal ? delta.x : 0.0f), position_.y + (vertical ? delta.y : 0.0f)});
  return true;
}

void ScrollList::MoveOffset(Vec2 units) {
  const Vec2 range = scrollRange();
  Vec2 next = position_;
  // The offset grows downwards and rightwards; the normalised y counts from the bottom.
  if (horizontal && range.x > 0.0f) next.x += units.x / range.x;
  if (vertical && range.y > 0.0f) next.y -= units.y / range.y;
  SetNormalizedPosition(next);
}

float ScrollList::PixelsPerUnit() const {
  const Vec2 scale = transform().lossyScale();
  if (const auto rect = screenViewport(); rect && viewport_.size.y > 0.0f) return rect->size.y / viewport_.size.y;
  const float s = std::abs(vertical ? scale.y : scale.x);
  return s > 0.0f ? s : 1.0f;
}

bool ScrollList::BeginDrag() {
  if (!IsInteractable()) return false;
  dragging_ = true;
  dragMoved_ = {};
  velocity_ = {};
  stillFor_ = 0.0f;
  return true;
}

void ScrollList::Drag(Vec2 screenDelta) {
  if (!dragging_) return;
  const float ppu = PixelsPerUnit();
  if (ppu <= 0.0f) return;
  // The pointer going up pulls the content up: what lies further down comes into view.
  const Vec2 units{-screenDelta.x / ppu, screenDelta.y / ppu};
  MoveOffset(units);
  dragMoved_ += units;
}

void ScrollList::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  if (stillFor_ >= kStillRelease) velocity_ = {};
  dragMoved_ = {};
}

bool ScrollList::Wheel(float notches) {
  if (!IsInteractable() || !vertical) return false;
  velocity_ = {};
  MoveOffset({0.0f, -notches * wheelStep});
  return true;
}

void ScrollList::Update() {
  const float dt = runtime().time().deltaTime;
  if (dt <= 0.0f) return;
  if (dragging_) {
    // The speed at the release is the finger's over the last frames, so a finger that
    // stopped before letting go leaves the list at rest.
    const Vec2 now = dragMoved_ * (1.0f / dt);
    velocity_ = Lerp(velocity_, now, std::min(1.0f, dt * kSpeedFollow));
    stillFor_ = dragMoved_ == Vec2{} ? stillFor_ + dt : 0.0f;
    dragMoved_ = {};
    return;
  }
  if (velocity_ == Vec2{}) return;
  MoveOffset(velocity_ * dt);
  velocity_ = velocity_ * std::pow(Clamp(decelerationRate, 0.0f, 1.0f), dt);
  // An end stops the list dead on its axis, as does a crawl too slow to see.
  const Vec2 range = scrollRange();
  if (range.y <= 0.0f || (position_.y <= 0.0f && velocity_.y > 0.0f) || (position_.y >= 1.0f && velocity_.y < 0.0f) ||
      std::abs(velocity_.y) < kRestSpeed)
    velocity_.y = 0.0f;
  if (range.x <= 0.0f || (position_.x >= 1.0f && velocity_.x > 0.0f) || (position_.x <= 0.0f && velocity_.x < 0.0f) ||
      std::abs(velocity_.x) < kRestSpeed)
    velocity_.x = 0.0f;
}

void ScrollList::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

ScrollList* ScrollListAt(Runtime& runtime, Vec2 screenPoint) {
  Graphic* hit = RaycastInterface(runtime, screenPoint);
  ScrollList* found = nullptr;
  runtime.ForEachObject([&](GameObject& go) {
    if (go.destroyed() || !go.activeInHierarchy()) return;
    auto* list = go.GetComponent<ScrollList>();
    if (!list || !list->IsInteractable()) return;
    const auto rect = list->screenViewport();
    if (!rect || !rect->Contains(screenPoint)) return;
    // An item of the list, or the panel under it; anything else at the point covers it.
    if (hit && !IsInSubtree(hit->transform(), go.transform()) && !IsInSubtree(go.transform(), hit->transform())) return;
    // A list inside another list's item is the nearer one.
    if (!found || IsInSubtree(go.transform(), found->transform())) found = list;
  });
  return found;
}

}  // namespace zt::engine
