// One player's profile as a match knows it, filled from the player's room properties; the
// match log and the violator report send both players' records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/room_service.h"

namespace zt::match {

struct PlayerInfo {
  std::string userid;
  std::optional<std::string> username;  // none when the player published no name
  int32_t rate = 0;
  int32_t totalwin = 0;
  int32_t totallose = 0;
  int32_t todaywin = 0;   // not published: stays 0
  int32_t todaylose = 0;  // not published: stays 0
  int32_t rensyo = 0;     // negative for a losing streak
  std::string os;
  std::string playfabid;
  int32_t kirewin = 0;
  std::string appversion;
  std::string mrxid_user_ban;
};

// A published property overwrites its field; an absent one (or one of the wrong type) keeps
// the field as it was, except the name, which becomes none.
void FillPlayerInfo(PlayerInfo& info, const platform::Properties& properties);

}  // namespace zt::match
