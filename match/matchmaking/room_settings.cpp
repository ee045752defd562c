#include "match/matchmaking/room_settings.h"

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"

namespace zt::match {

platform::Properties RoomCustomProperties(const core::QZMrxConfig& config) {
  return {
      {"Stage", std::string()},
      {"Difficulty", std::string()},
      // Published for the match log; the match itself does not read it.
      {"StrictMode2", config.isStrictModeOn},
      {"StrictModeDelayTime", config.strictModeDelayTime},
      {"StrictModeCheckDuration", config.strictModeCheckDuration},
  };
}

platform::RoomOptions BuildRoomOptions(const core::QZMrxConfig& config) {
  return {.maxPlayers = kMaxPlayersPerRoom, .isOpen = true, .isVisible = true, .customProperties = RoomCustomProperties(config)};
}

std::string NewRoomName(const core::QZCommonAction& common) { return common.GenerateRandomStr_v2(kRoomNameLength); }

}  // namespace zt::match
