// Builds the settings panel ("SettingPanel") on the title's canvas: its pop-up, the tab bar
// and four pages (sound, game, language, other), each control bound to SettingViewDirector.
#pragma once

#include <string_view>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "title/settings/setting_view_director.h"

namespace zt::title {

inline constexpr std::string_view kSettingPanelName = "SettingPanel";
// The data-transfer button of the "other" page: the backup panel binds its click.
inline constexpr std::string_view kBackUpButtonName = "SettingBackUpButton";

SettingViewDirector& BuildSettingPanel(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::title
