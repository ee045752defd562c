// The title's pop-up panels and their sound: the music player ("MainSoundScript"), the
// button sound ("BubbleButtonSound"), the settings panel, the profile editor, the news panel
// and the shop, with the title buttons that open them. The title scene's set-up calls
// AddTitlePanels once, after its own objects.
#pragma once

#include <functional>

#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::title {

struct TitlePanelHooks {
  // TitleManager::SetBackGround and TitleManager::AdjustSoundVolume. Left empty, the
  // panels do it themselves: the camera's sky by "NightMode", and the stored effect volume
  // on every sound source of the scene but the music.
  std::function<void()> setBackGround;
  std::function<void()> adjustSoundVolume;
};

void AddTitlePanels(engine::Runtime& runtime, engine::GameObject& canvas, TitlePanelHooks hooks = {});

// The fallbacks named above.
void ApplyTitleBackground(engine::Runtime& runtime);
void ApplyEffectVolumeToScene(engine::Runtime& runtime);

}  // namespace zt::title
