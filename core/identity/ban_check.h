// Moderation by four text files on the first file server: the ban list, the name-ban list
// and a cancel list for each. BanCheck fetches the lists that matter for the player's state
// and sets or clears GameId's flags; a failed fetch or a broken list changes nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace zt::engine {
class Log;
class Runtime;
}

namespace zt::platform {
struct HttpResponse;
}

namespace zt::core {

class GameId;

enum class BanList { Ban, NameBan, CancelBan, CancelNameBan };

// "MRX_config_file/userban.txt" and the others, on the first file server.
std::string_view BanListFile(BanList list);

enum class BanMatch { BrokenList, ShortId, Listed, NotListed };
// A ban list: elements split at "," and compared whole, untrimmed; fewer than 3 is broken.
BanMatch MatchBanList(std::string_view text, std::string_view id);
// A cancel list: the identifier anywhere in the text.
BanMatch MatchCancelList(std::string_view text, std::string_view id);

// What the player's state decides to fetch. In the title the banned are compared with the
// cancel list and the free with the ban list, for each kind; in the game scene only the ban
// list, when PlayCount leaves 2 divided by 20. stopBanCheck drops the two ban lists.
struct BanState {
  bool titleScene = false;
  bool banned = false;      // isBanned_renew()
  bool nameBanned = false;  // isNameBanned()
  int playCount = 0;        // the obscured "PlayCount" before the new match counts itself
  bool stopBanCheck = false;
};
std::vector<BanList> ListsToFetch(const BanState& state);

class BanCheck final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "BanCheck";

  // The one call of a scene that checks bans (the title, the game scene): an object
  // "BanCheck" in the active scene whose fetches start with the scene.
  static BanCheck& AddToScene(engine::Runtime& runtime);

  GameId* gameId = nullptr;  // the scene's "GameId" when not set

  void Start() override;
  void OnDestroy() override { alive_.reset(); }

  void GetBanUserId() { Fetch(BanList::Ban); }
  void GetNameBanUserId() { Fetch(BanList::NameBan); }
  void GetCancelBanUserId() { Fetch(BanList::CancelBan); }
  void GetCancelNameBanUserId() { Fetch(BanList::CancelNameBan); }

  void checkBan(std::string_view text) { Check(BanList::Ban, text); }
  void checkNameBan(std::string_view text) { Check(BanList::NameBan, text); }
  void checkCancelBan(std::string_view text) { Check(BanList::CancelBan, text); }
  void checkCancelNameBan(std::string_view text) { Check(BanList::CancelNameBan, text); }

 private:
  GameId& ids();
  void Fetch(BanList list);
  void Apply(BanList list, const platform::HttpResponse& answer);
  void Check(BanList list, std::string_view text);
  // Clears earlier bans once, on the first title visit of this version.
  void ResetEarlierBansOnce();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zt::core
