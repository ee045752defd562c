/*
 * Looks up the content object at each use and sends scrolling by code and by the player through
 * one clamped setter, which tells listeners only of a real change.
 */
#include "engine/ui/scroll_list.h"

#include "engine/game_object.h"

namespace zt::engine {

void ScrollList::SetContent(GameObject& content) { content_ = content.weak(); }

Transform& ScrollList::contentTransform() const {
  auto content = content_.lock();
  return content && !content->destroyed() ? content->transform() : transform();
}

int ScrollList::itemCount() const { return contentTransform().childCount(); }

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

}  // namespace zt::engine
