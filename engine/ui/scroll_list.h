// A scrolling list: its items are the children of its content object (the list's own
// object when none is set or it is gone), and the scroll position is normalised, 0 at the bottom or left end and 1 at
// the top or right end, as the engine's scroll views count.
#pragma once

#include <memory>

#include "engine/math.h"
#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace zt::engine {

class GameObject;
class Transform;

class ScrollList : public Selectable {
 public:
  bool horizontal = false;  // whether the player may scroll along each axis
  bool vertical = true;
  Event<Vec2> onValueChanged;

  void SetContent(GameObject& content);
  Transform& contentTransform() const;
  int itemCount() const;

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

 private:
  std::weak_ptr<GameObject> content_;
  Vec2 position_{0.0f, 1.0f};  // starts at the top
};

}  // namespace zt::engine
