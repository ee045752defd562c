// The profiles at the start of a match: both players' records from their room properties,
// the start panels, the two "VS" banners, the opponent's turn names and icon, the name made
// safe to show, and the opponent's rating kept for the rating update ("Rating_aite").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "match/profile/player_info.h"
#include "platform/room_service.h"

namespace zt::engine {
class Component;
class Runtime;
}  // namespace zt::engine

namespace zt::match {

// The opponent's animal for each emote slot, kept for the emote menu.
struct OpponentEmoteNumbers {
  int32_t good = 0, heart = 0, aseri = 0, fire = 0;
};

class OpponentProfile {
 public:
  PlayerInfo playerMe, playerOpponent;
  std::string opponentUsername;
  int32_t opponentIconNumber = 0;
  OpponentEmoteNumbers opponentEmotes;
  std::string gameplayid;  // the room creator's, empty when it published none
  std::vector<std::string> banWords;

  // Loads the ban words and finds the scene's profile objects; `owner` runs the banners'
  // delayed steps.
  void Attach(engine::Runtime& rt, engine::Component& owner);

  // The profile step over the room's players: this one and the opponent.
  void UpdatePlayerInfo(const std::vector<platform::RemotePlayer>& players);

  // The banners and the "VS" text come in, and leave 3.3 s later.
  void AnimButtonPressed();
  void HideProfileBanner();

 private:
  void UpdateMe(const platform::RemotePlayer& me);
  void UpdateOpponent(const platform::RemotePlayer& opponent);

  engine::Runtime* rt_ = nullptr;
  engine::Component* owner_ = nullptr;
  engine::ObjectRef panel0, panel1, bannerProfileOpponent, bannerProfileMe, vsTextObject, opponentTurnIcon,
      userIdText, opponentTurnUsernameText, opponentTurnUsernameText2, opponentTurnUsernameText2Turn;
};

}  // namespace zt::match
