// The tab bar of the settings panel: pressing a tab brings its page to the front and paints
// the tabs.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"

namespace zt::title {

class SettingPanelNewDirector final : public engine::Component {
 public:
  std::vector<engine::Image*> tabs;      // tab pictures in order
  std::vector<engine::ObjectRef> pages;  // the content panel of each tab
  bool isUseHaptic = true;               // the settings panel's copy of the haptic switch
  int selected = 0;

  // Page `number` in front, every other hidden; tab colours; a selection haptic; the
  // button sound. A number without a page changes nothing.
  void SegmentTabButtonPressed(int number);
};

// The button sound of the title ("BubbleButtonSound"), when the scene has one.
void PlayBubbleButtonSound(engine::Runtime& runtime);

}  // namespace zt::title
