// The title's pop-up panels and their sound: the music player ("MainSoundScript"), the
// button sound ("BubbleButtonSound"), the settings panel, the profile editor, the news panel
// and the shop, with the title buttons that open them. The title scene's set-up calls
// AddTitlePanels once, after its own objects.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::title {

// The panels' own canvas: above the title's pop-ups and entry buttons (10), below its
// alerts (20).
inline constexpr std::string_view kTitlePanelCanvasName = "TitlePanelCanvas";
inline constexpr int kTitlePanelCanvasOrder = 15;

// The small button that opens the news again (the title opens it by itself once).
inline constexpr std::string_view kNewsButtonName = "NewsButton";

struct TitlePanelHooks {
  // TitleManager::SetBackGround and TitleManager::AdjustSoundVolume. Left empty, the
  // panels do it themselves: the camera's sky by "NightMode", and the stored effect volume
  // on every sound source of the scene but the music.
  std::function<void()> setBackGround = {};
  std::function<void()> adjustSoundVolume = {};
  // The title's own name field, given the name the profile editor stored. Left empty, the
  // title's field "NameInputField" shows it.
  std::function<void(const std::string&)> showTitleName = {};
};

// `titleCanvas`: the canvas the title offers other menus; the panels go on one just above it.
void AddTitlePanels(engine::Runtime& runtime, engine::GameObject& titleCanvas, TitlePanelHooks hooks = {});

// The fallbacks named above.
void ApplyTitleBackground(engine::Runtime& runtime);
void ApplyEffectVolumeToScene(engine::Runtime& runtime);

}  // namespace zt::title
