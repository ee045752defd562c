/*
 * Turns one pointer's press, moves and release into a drag of a scroll list. Press picks the list,
 * Move holds back until the pointer leaves the tap range and then passes on each step, and Release
 * or Cancel ends the drag and clears the state. The list is held weakly and checked again at each
 * use, since it may be destroyed or disabled mid-gesture.
 */
#include "engine/ui/pointer_scroll.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/scroll_list.h"

namespace zt::engine {

namespace {

ScrollList* Live(const std::weak_ptr<ScrollList>& ref) {
  auto list = ref.lock();
  return list && !list->gameObject().destroyed() && list->IsInteractable() ? list.get() : nullptr;
}

}  // namespace

float PointerScroll::TapSlop(Runtime& runtime) {
  // A finger's wobble grows with the screen; a mouse moves less, but the same works for both.
  const Vec2 screen = runtime.screenSize();
  // On a 1080 by 1920 screen this gives 0.012 * 1080 * 2, about 26 pixels.
  return std::max(8.0f, 0.012f * std::min(screen.x, screen.y) * 2.0f);
}

void PointerScroll::Press(Runtime& runtime, Vec2 screen) {
  Cancel();
  ScrollList* list = ScrollListAt(runtime, screen);
  if (!list) return;
  list->StopMovement();  // a touch catches a coasting list
  list_ = std::static_pointer_cast<ScrollList>(list->shared_from_this());
  start_ = last_ = screen;
  pressed_ = true;
}

bool PointerScroll::Move(Runtime& runtime, Vec2 screen) {
  if (!pressed_) return false;
  ScrollList* list = Live(list_);
  if (!list) {
    Cancel();
    return false;
  }
  if (!dragging_) {
    if (Vec2::Distance(screen, start_) < TapSlop(runtime)) return false;
    if (!list->BeginDrag()) {
      Cancel();
      return false;
    }
    dragging_ = true;
  }
  // While the press was within the slop last_ stayed at start_, so the first step covers the whole
  // distance and the content catches up with the pointer.
  list->Drag(screen - last_);
  last_ = screen;
  return true;
}

bool PointerScroll::Release(Runtime& runtime, Vec2 screen) {
  // Read first, because the final Move may cancel the gesture and clear the flag.
  const bool wasDrag = dragging_;
  if (dragging_) Move(runtime, screen);
  if (ScrollList* list = Live(list_); list && dragging_) list->EndDrag();
  pressed_ = dragging_ = false;
  list_.reset();
  return wasDrag;
}

void PointerScroll::Cancel() {
  if (ScrollList* list = Live(list_); list && dragging_) list->EndDrag();
  pressed_ = dragging_ = false;
  list_.reset();
}

bool PointerScroll::Wheel(Runtime& runtime, Vec2 screen, float notches) {
  ScrollList* list = ScrollListAt(runtime, screen);
  return list && list->Wheel(notches);
}

}  // namespace zt::engine
