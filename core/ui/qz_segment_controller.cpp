/*
 * Turns a row of buttons into tabs with one selected index. SegmentPressed stores the index and
 * repaints the row before it invokes onSegmentChanged, so listeners already see the new selection.
 * The buttons must be in the vector before Start runs, or their clicks are not bound.
 */
#include "core/ui/qz_segment_controller.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"

namespace zt::core {

void QZSegmentController::Start() {
  for (engine::Button* button : buttons)
    if (button) button->onClick.AddListener(*this, [this, button] { SegmentPressed(*button); });
}

void QZSegmentController::SegmentPressed(const engine::Button& pressed) {
  const auto it = std::find(buttons.begin(), buttons.end(), &pressed);
  if (it == buttons.end()) return;
  const int index = static_cast<int>(it - buttons.begin());
  if (index == selectedSegmentNum) return;
  selectedSegmentNum = index;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // A null entry is skipped but keeps its place, so the indexes of later tabs do not shift.
    engine::Image* image = buttons[i] ? buttons[i]->gameObject().GetComponent<engine::Image>() : nullptr;
    if (image) image->color = static_cast<int>(i) == index ? activeColor : inactiveColor;
  }
  runtime().log().Info("Segment: " + std::to_string(index));
  onSegmentChanged.Invoke(index);
}

}  // namespace zt::core
