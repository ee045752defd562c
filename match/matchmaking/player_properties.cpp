/*
 * Builds the property table in two steps. PlayerPropertyInputsOf collects the mode, the
 * identifiers and the device data from the runtime; BuildPlayerProperties then needs only those
 * inputs and a source of random text, and reads names, records and emotes from the stores. The
 * mode decides which record scope the win, lose, streak and rating values come from.
 */
#include "match/matchmaking/player_properties.h"

#include <cstdint>

#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "match/animals/animal_draw.h"

namespace zt::match {

namespace {

namespace keys = core::keys;

// Friend records are kept per room name and event records per event, so the same player publishes
// different totals in each. Rated matches fall through to the season scope, as does any value
// outside the enum.
keys::RecordScope ScopeOf(const PlayerPropertyInputs& inputs) {
  switch (inputs.gameMode) {
    case core::GameModeType::Friend: return keys::FriendScope(keys::Read(inputs.stores, keys::roomname));
    case core::GameModeType::Event: return keys::EventScope(inputs.eventID);
    case core::GameModeType::Rate: break;
  }
  return keys::Season7Scope();
}

}  // namespace

PlayerPropertyInputs PlayerPropertyInputsOf(engine::Runtime& runtime, core::GameId& gameId, bool namebanme,
                                            std::string osstring, std::string playfabid, std::string badges,
                                            bool withGameplayId) {
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(runtime);
  // Designated initialisers must follow the order in which the struct declares its fields, so a
  // new field goes in at the same place in both.
  return {
      .stores = core::StoresOf(runtime),
      .gameMode = config.gameMode,
      .eventID = config.eventID,
      .namebanme = namebanme,
      .userId = gameId.GetAndGenerateUserId(),
      .idForBan = gameId.GetIDForBanAndNameBan(),
      .osstring = std::move(osstring),
      .versionStr = core::DeviceOf(runtime).appVersion,
      .playfabid = std::move(playfabid),
      .badges = badges.empty() ? std::string(kNoFavoriteBadges) : std::move(badges),
      .withGameplayId = withGameplayId,
  };
}

platform::Properties BuildPlayerProperties(const PlayerPropertyInputs& in, const RandomText& randomText) {
  const platform::Stores& s = in.stores;
  const keys::RecordScope scope = ScopeOf(in);
  const bool friendMatch = in.gameMode == core::GameModeType::Friend;
  // A name ban replaces only the shown name; the records stay real. In a friend match userId is
  // "b" plus ten random characters, drawn anew at each call, so two tables built for the same
  // player differ there. The value of "mrxid_user_ban" does not depend on the mode.
  platform::Properties p{
      {"userName", in.namebanme ? std::string(kBannedNameShown) : keys::Read(s, keys::PlayerName)},
      {"userId", friendMatch ? std::string(kFriendUserIdPrefix) + randomText(kFriendUserIdRandomLength) : in.userId},
      {"totalWin", keys::Read(s, keys::RecordKey(keys::WinCount, scope))},
      {"totalLose", keys::Read(s, keys::RecordKey(keys::LoseCount, scope))},
      {"rensyo", keys::Read(s, keys::RecordKey(keys::Rensyo, scope))},
      {"rating", keys::Read(s, keys::RecordKey(keys::Rating, scope))},
      {kAnimalPublishVersionKey, int32_t{kAnimalPublishVersion}},
      {kAnimalBoxNumberKey, int32_t{kAnimalBoxNumber}},
      {"os", in.osstring},
      {"kirewin", keys::Read(s, keys::kiregati_count)},
      {"playfabid", in.playfabid},
      {"versionStr", in.versionStr},
      {"emoteAnimalNumber", keys::Read(s, keys::EmoteMyAnimal)},
      {"iconAnimalNumber", keys::Read(s, keys::IconAnimalNumber)},
      {"emoteGoodNumber", keys::Read(s, keys::EmoteGoodNumber)},
      {"emoteHeartNumber", keys::Read(s, keys::EmoteHeartNumber)},
      {"emoteAseriNumber", keys::Read(s, keys::EmoteAseriNumber)},
      {"emoteFireNumber", keys::Read(s, keys::EmoteFireNumber)},
      {"XWVersion", int32_t{core::QZMrxConfig::XWVersion}},
      {"mrxid_user_ban", in.idForBan},
      {"badges", in.badges},
  };
  // The key is left out altogether when not requested, rather than published empty. Each request
  // draws a new 15-character identifier, so a caller that asks twice gets two different ones.
  if (in.withGameplayId) p.emplace("gameplayid", randomText(kGameplayIdLength));
  return p;
}

}  // namespace zt::match
