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

// Not the shared generator: every game scene reseeds it with the millisecond, so two phones
// entering in the same millisecond would name the same room and one would be refused.
std::string NewRoomName(const core::QZCommonAction& common) { return common.GenerateRandomStr(kRoomNameLength); }

}  // namespace zt::match
