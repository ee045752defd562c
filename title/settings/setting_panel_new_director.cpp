/*
 * Switches the settings pages: a press is checked against the page list, then one page is shown,
 * the tabs are recoloured, and an optional haptic and the button sound follow.
 */
#include "title/settings/setting_panel_new_director.h"

#include "core/config/qz_common_action.h"
#include "engine/audio_source.h"
#include "engine/runtime.h"
#include "title/settings/setting_colors.h"

namespace zt::title {

void PlayBubbleButtonSound(engine::Runtime& rt) {
  engine::GameObject* go = rt.Find("BubbleButtonSound");
  if (auto* sound = go ? go->GetComponent<engine::AudioSource>() : nullptr) sound->Play();
}

void SettingPanelNewDirector::SegmentTabButtonPressed(int number) {
  if (number < 0 || static_cast<size_t>(number) >= pages.size()) return;
  selected = number;
  // Pages and tabs are walked separately, so the lists may differ in length; a page that no longer
  // locks is skipped.
  for (size_t i = 0; i < pages.size(); ++i)
    if (auto page = pages[i].lock()) page->SetActive(static_cast<int>(i) == number);
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i]) tabs[i]->color = static_cast<int>(i) == number ? tabActiveColor : tabInactiveColor;
  if (isUseHaptic) core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::SelectionChange);
  PlayBubbleButtonSound(runtime());
}

}  // namespace zt::title
