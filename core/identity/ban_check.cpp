/*
 * Decides which moderation lists to fetch, downloads them and turns a match into a change of
 * GameId's flags. Start gathers the player's state, ListsToFetch picks the lists, and Fetch sends
 * one request for each. An answer passes through Apply, which filters failures, to Check, which
 * looks up the list's rule and acts only on a match. The matching and picking functions are free
 * of side effects and need no runtime. The answers arrive later and independently, so nothing may
 * rely on their order.
 */
#include "core/identity/ban_check.h"

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/http_pump.h"
#include "core/identity/game_id.h"
#include "core/keys/key_access.h"
#include "core/keys/keys.h"
#include "core/services.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "platform/http.h"

namespace zt::core {
namespace {

constexpr std::string_view kTitleScene = "TitleScene";
// Even an empty text splits into one element, so this minimum is what marks an empty answer as
// broken.
constexpr size_t kShortestList = 3;
constexpr size_t kShortestId = 5;

}  // namespace

std::string_view BanListFile(BanList list) {
  switch (list) {
    case BanList::Ban: return "MRX_config_file/userban.txt";
    case BanList::NameBan: return "MRX_config_file/usernameban.txt";
    case BanList::CancelBan: return "MRX_config_file/cancelban.txt";
    case BanList::CancelNameBan: return "MRX_config_file/cancelnameban.txt";
  }
  return {};
}

// The list is judged before the identifier, so a broken list is reported even when the identifier
// is too short. "aaaaa,bbbbb" has two elements and is broken; "aaaaa,bbbbb," has three, the last
// one empty, and is searched.
BanMatch MatchBanList(std::string_view text, std::string_view id) {
  std::vector<std::string_view> elements;
  for (;;) {
    const size_t comma = text.find(',');
    // Without a comma the count is npos and substr takes the whole rest, so the last element is
    // stored before the loop ends.
    elements.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (elements.size() < kShortestList) return BanMatch::BrokenList;
  if (id.size() < kShortestId) return BanMatch::ShortId;
  for (std::string_view element : elements) {
    if (element == id) return BanMatch::Listed;
  }
  return BanMatch::NotListed;
}

BanMatch MatchCancelList(std::string_view text, std::string_view id) {
  // Also keeps out an empty identifier, which find would report as present in any text.
  if (id.size() < kShortestId) return BanMatch::ShortId;
  return text.find(id) != std::string_view::npos ? BanMatch::Listed : BanMatch::NotListed;
}

// In the title, each kind yields one list at most: a banned player without a name ban gets
// CancelBan and NameBan, and with stopBanCheck set only CancelBan. Outside it, play counts such as
// 2, 22 and 42 yield the ban list and others yield nothing.
std::vector<BanList> ListsToFetch(const BanState& state) {
  std::vector<BanList> lists;
  const auto add = [&](BanList list) {
    const bool banList = list == BanList::Ban || list == BanList::NameBan;
    if (!(banList && state.stopBanCheck)) lists.push_back(list);
  };
  if (state.titleScene) {
    add(state.banned ? BanList::CancelBan : BanList::Ban);
    add(state.nameBanned ? BanList::CancelNameBan : BanList::NameBan);
  } else if (state.playCount % 20 == 2) {
    add(BanList::Ban);
  }
  return lists;
}

BanCheck& BanCheck::AddToScene(engine::Runtime& runtime) {
  return *runtime.CreateObject(std::string(kObjectName)).AddComponent<BanCheck>();
}

// A pointer set from outside wins, then the scene's object, then the shared instance. The result
// is cached, so later calls skip the search.
GameId& BanCheck::ids() {
  if (!gameId) {
    engine::GameObject* object = runtime().Find(GameId::kObjectName);
    gameId = object ? object->GetComponent<GameId>() : nullptr;
    if (!gameId) gameId = &GameId::Instance(runtime());
  }
  return *gameId;
}

void BanCheck::ResetEarlierBansOnce() {
  platform::Stores& stores = StoresOf(runtime());
  // The stored flag is written even when there was no ban to clear, so a ban set after this visit
  // is not wiped by the next one.
  if (keys::Read(stores, keys::check_reset_ban)) return;
  GameId& id = ids();
  if (id.isBanned_past()) id.CancelBanned();
  if (id.isNameBanned()) id.CancelNameBanned();
  keys::Write(stores, keys::check_reset_ban, true);
  stores.obscured->Save();
}

void BanCheck::Start() {
  engine::Runtime& rt = runtime();
  BanState state;
  state.titleScene = rt.activeScene().name() == kTitleScene;
  // Has to run before the flags are read below; otherwise a ban just cleared would still steer the
  // choice of lists.
  if (state.titleScene) ResetEarlierBansOnce();
  GameId& id = ids();
  state.banned = id.isBanned_renew();
  state.nameBanned = id.isNameBanned();
  state.playCount = keys::Read(StoresOf(rt), keys::PlayCount);
  state.stopBanCheck = QZMrxConfig::Instance(rt).stopBanCheck;
  for (BanList list : ListsToFetch(state)) Fetch(list);
}

void BanCheck::Fetch(BanList list) {
  engine::Runtime& rt = runtime();
  // ListsToFetch already drops these lists, but the public Get methods call Fetch directly and
  // need the same stop.
  if ((list == BanList::Ban || list == BanList::NameBan) && QZMrxConfig::Instance(rt).stopBanCheck) return;
  platform::HttpClient* http = HttpOf(rt);
  if (!http) return;
  const std::string url = BuildSettingsOf(rt).configFileServerUrl + "/" + std::string(BanListFile(list));
  // Leaving the scene drops an answer still on its way.
  http->Send(platform::HttpRequest::Get(url), [this, list, alive = std::weak_ptr<bool>(alive_)](
                                                   const platform::HttpResponse& answer) {
    // The callback holds only a weak reference; OnDestroy releases the sole owner, so an expired
    // token means this component must not be touched.
    if (!alive.expired()) Apply(list, answer);
  });
}

void BanCheck::Apply(BanList list, const platform::HttpResponse& answer) {
  if (!answer.ok()) {
    runtime().log().Debug("BanCheck: " + std::string(BanListFile(list)) + ": " + answer.error);
    return;
  }
  // A completed request can still carry an error page, whose text must not be matched as a list.
  if (answer.status != 200) return;
  Check(list, answer.body);
}

namespace {

// What each list does with a fetched text: how it matches, what it logs, what it sets.
struct ListRule {
  // The matcher is a free function, while apply is a GameId member that Check calls on the object
  // from ids().
  BanMatch (*match)(std::string_view text, std::string_view id);
  const char* brokenLog;  // nullptr: logs nothing
  const char* listedLog;
  const char* notListedLog;
  void (GameId::*apply)();
};

// The rows are indexed by the enum's value, so they must stay in the order Ban, NameBan,
// CancelBan, CancelNameBan. The cancel rows need no broken-list text because MatchCancelList does
// not return BrokenList.
const ListRule& RuleOf(BanList list) {
  static const ListRule rules[] = {
      {MatchBanList, "check ban error : arr length < 3", "you are banned", nullptr, &GameId::ChangeToBanned_renew},
      {MatchBanList, "check name ban error : arr length < 3", "you are namebanned", "no nameban",
       &GameId::ChangeToNameBanned},
      {MatchCancelList, nullptr, "cancel ban", nullptr, &GameId::CancelBanned},
      {MatchCancelList, nullptr, "cancel name ban", nullptr, &GameId::CancelNameBanned},
  };
  return rules[static_cast<int>(list)];
}

}  // namespace

// Only Listed changes a flag. The other results just choose a log line, and a null line stays
// silent, so being absent from a ban list does not lift a ban; that takes a match in a cancel
// list.
void BanCheck::Check(BanList list, std::string_view text) {
  engine::Log& log = runtime().log();
  const ListRule& rule = RuleOf(list);
  const char* line = nullptr;
  switch (rule.match(text, ids().GetIDForBanAndNameBan())) {
    case BanMatch::BrokenList: line = rule.brokenLog; break;
    case BanMatch::ShortId: line = "check ban error : myid length < 5"; break;
    case BanMatch::Listed:
      log.Debug(rule.listedLog);
      (ids().*rule.apply)();
      return;
    case BanMatch::NotListed: line = rule.notListedLog; break;
  }
  if (line) log.Debug(line);
}

}  // namespace zt::core
