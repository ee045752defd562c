// A scrolling list: its items are the children of its content object (the list's own
// object when none is set or it is gone), and the scroll position is normalised, 0 at the bottom or left end and 1 at
// the top or right end, as the engine's scroll views count.
// The player moves it by a drag (with inertia after the release, on frame time), the wheel
// or code; it stops at either end. Its owner says how long the content is against the
// viewport it shows through and lays the items out from `scrollOffset()`.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace zt::engine {

class GameObject;
class Runtime;
class Transform;

class ScrollList : public Selectable {
 public:
  bool horizontal = false;  // whether the player may scroll along each axis
  bool vertical = true;
  // Share of the speed left after one second of coasting; 0 stops at the release.
  float decelerationRate = 0.135f;
  float wheelStep = 100.0f;  // layout units one notch of the wheel moves
  Event<Vec2> onValueChanged;

  void SetContent(GameObject& content);
  Transform& contentTransform() const;
  int itemCount() const;

  // The window the items show through, around the list object's position, and the whole
  // content's size, both in the list's layout units. Content no longer than the window
  // does not scroll.
  void SetExtent(Rect viewport, Vec2 contentSize);
  Rect viewport() const { return viewport_; }
  Vec2 contentSize() const { return contentSize_; }
  // How far the content may move along each axis.
  Vec2 scrollRange() const;
  // A column of `rows` (the first at the list's position, each `rowHeight` below the one
  // before) seen through a window `visibleRows` rows tall and `width` wide: sets the extent,
  // places the rows at the scroll offset and shows only those wholly inside the window.
  void LayOutRows(const std::vector<GameObject*>& rows, float rowHeight, int visibleRows, float width);
  // Layout units scrolled from the top (y) and from the left (x).
  Vec2 scrollOffset() const;
  // The viewport in screen pixels; nothing when the list is not under a canvas.
  std::optional<Rect> screenViewport() const;

  // By code, on either axis whatever the player may do; clamped to 0..1.
  Vec2 normalizedPosition() const { return position_; }
  void SetNormalizedPosition(Vec2 position);
  float verticalNormalizedPosition() const { return position_.y; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({position_.x, y}); }
  float horizontalNormalizedPosition() const { return position_.x; }
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, position_.y}); }
  void ScrollToTop() { SetVerticalNormalizedPosition(1.0f); }
  // The player's drag, in normalised units; only along the axes the list allows.
  bool ScrollFromUser(Vec2 delta);

  // The player's gestures. A drag's moves are in screen pixels, as the pointer went (up is
  // +y): the content follows the pointer. False when the list does not take them.
  bool BeginDrag();
  void Drag(Vec2 screenDelta);
  void EndDrag();
  bool dragging() const { return dragging_; }
  // Notches of the wheel, positive away from the player: the content above comes into view.
  bool Wheel(float notches);
  // Layout units a second the content coasts at; zero at rest.
  Vec2 velocity() const { return velocity_; }
  // Stops coasting at once.
  void StopMovement() { velocity_ = {}; }

  void Update() override;
  void OnDisable() override;

 private:
  // Moves by layout units of offset, along the axes the player may scroll.
  void MoveOffset(Vec2 units);
  float PixelsPerUnit() const;

  std::weak_ptr<GameObject> content_;
  Vec2 position_{0.0f, 1.0f};  // starts at the top
  Rect viewport_{};
  Vec2 contentSize_{};
  bool dragging_ = false;
  Vec2 dragMoved_{};  // layout units dragged since the last frame
  float stillFor_ = 0.0f;  // seconds the drag has not moved
  Vec2 velocity_{};
};

// The list the player would scroll at a screen point: the topmost interface element there
// must be one of its items or the panel it sits on, so a list behind a pop-up stays put.
ScrollList* ScrollListAt(Runtime& runtime, Vec2 screenPoint);

}  // namespace zt::engine
