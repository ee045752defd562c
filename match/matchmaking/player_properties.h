// The player properties each client publishes in its room: the profile the opponent shows
// (name, record of the mode being played, icon and emotes), what ban lists and match logs
// match against, and, from the room's creator only, the match's identifier.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/config/game_mode.h"
#include "platform/room_service.h"
#include "platform/stores/stores.h"

namespace zt::engine {
class Runtime;
}

namespace zt::core {
class GameId;
}

namespace zt::match {

inline constexpr std::string_view kBannedNameShown = "No name.";
inline constexpr std::string_view kFriendUserIdPrefix = "b";
inline constexpr int kFriendUserIdRandomLength = 10;
inline constexpr int kGameplayIdLength = 15;
// Three empty favourite-badge slots: what is published while no badges are chosen.
inline constexpr std::string_view kNoFavoriteBadges = "-1,-1,-1";

// `length` random characters (QZCommonAction.GenerateRandomStr in the game).
using RandomText = std::function<std::string(int length)>;

struct PlayerPropertyInputs {
  const platform::Stores& stores;
  core::GameModeType gameMode = core::GameModeType::Rate;
  std::string eventID;      // QZMrxConfig.eventID: the record scope of event matches
  bool namebanme = false;   // GameId.isNameBanned()
  std::string userId;       // GameId.GetAndGenerateUserId()
  std::string idForBan;     // GameId.GetIDForBanAndNameBan()
  std::string osstring;     // "Android", "iOS" or "other"
  std::string versionStr;   // the device's app version
  std::string playfabid;    // the backend's player identifier
  std::string badges;       // the favourite badges as text, "3,7,-1"
  bool withGameplayId = false;  // the room creator, once, when it creates the room
};

// This device's inputs: its stores, QZMrxConfig's mode and event, `gameId`'s identifiers
// and the device's app version; the rest as given, empty `badges` as three empty slots.
PlayerPropertyInputs PlayerPropertyInputsOf(engine::Runtime& runtime, core::GameId& gameId, bool namebanme,
                                            std::string osstring, std::string playfabid, std::string badges,
                                            bool withGameplayId);

// The whole property table. Friend matches hide the user identifier behind a fresh random
// one; the record values come from the mode's scope ("_Season7", "room" + "roomname",
// "event" + eventID).
platform::Properties BuildPlayerProperties(const PlayerPropertyInputs& inputs, const RandomText& randomText);

}  // namespace zt::match
