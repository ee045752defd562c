// A row of tab buttons: pressing a tab selects it, paints it in the active colour and
// every other tab in the inactive one, and reports the new index.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/button.h"
#include "engine/ui/event.h"

namespace zt::core {

class QZSegmentController : public engine::Component {
 public:
  engine::Color activeColor = engine::Color::FromBytes(0, 223, 255, 255);
  engine::Color inactiveColor = engine::Color::FromBytes(192, 192, 192, 255);
  std::vector<engine::Button*> buttons;  // the tabs in order
  int selectedSegmentNum = 0;
  engine::Event<int> onSegmentChanged;    // the panel shows the page of the new index

  // Binds each tab's click to SegmentPressed.
  void Start() override;
  // The tab that received the press; a tab that is not in `buttons` or already selected
  // changes nothing.
  void SegmentPressed(const engine::Button& pressed);
};

}  // namespace zt::core
