// Builds the profile editor ("ProfilePanel") on the title's canvas: the main view (name
// field, icon slot, four emote slots, favourite badges), the animal selection and the badge
// selection, each bound to ProfileSettingManager.
#pragma once

#include <string_view>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "title/profile/profile_setting_manager.h"

namespace zt::title {

inline constexpr std::string_view kProfilePanelName = "ProfilePanel";

ProfileSettingManager& BuildProfilePanel(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::title
