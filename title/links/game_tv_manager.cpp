/*
 * Turns links that arrive in the game scene into the next friend match, and reports a won partner
 * match over HTTP. LinkActivated parses a link, checks its keyword, has NextFriendRoom write the
 * room to the stores and the configuration, and then schedules the retry operation that Awake
 * registered. The identifiers a partner link leaves in the configuration are what
 * SendPartnerResult reads later, so they must stay unchanged until that match is over.
 * InstallPartnerTournament connects both halves to the runtime.
 */
#include "title/links/game_tv_manager.h"

#include <algorithm>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/http_pump.h"
#include "core/keys/key_index.h"
#include "core/match/game_over_listeners.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "match/animal_generator.h"
#include "match/director/game_director.h"
#include "match/game_scene_names.h"
#include "platform/http.h"
#include "title/friend/friend_keyword.h"
#include "title/links/friend_link.h"
#include "title/links/link_inbox.h"
#include "title/links/link_settings.h"
#include "title/links/partner_values.h"

namespace zt::title {

namespace {

namespace keys = core::keys;

constexpr std::string_view kResultPath = "/api/match/result";
constexpr size_t kTokenLength = 32;

// Exactly 32 digits or lower-case a to f. An empty token, a shorter one or one with upper-case
// letters fails, and no request is made with it.
bool IsPartnerToken(std::string_view token) {
  return token.size() == kTokenLength &&
         std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The token travels in a header: over the network only encrypted, in the clear only to this machine.
bool TokenMayGoTo(std::string_view url) {
  if (url.starts_with("https://")) return true;
  for (std::string_view local : {"http://127.0.0.1", "http://localhost", "http://[::1]"})
    if (url.starts_with(local) && (url.size() == local.size() || url[local.size()] == ':' || url[local.size()] == '/'))
      return true;
  return false;
}

// False also when the generator object or its component is missing, so links are taken before the
// start, after the end and without a generator.
bool MatchRunning(engine::Runtime& rt) {
  engine::GameObject* go = rt.Find(match::scene_names::kAnimalGenerator);
  const auto* generator = go ? go->GetComponent<match::AnimalGenerator>() : nullptr;
  return generator && generator->isGameStarted && !generator->isGameEnded;
}

// The next match is a friend match in `keyword`'s room.
void NextFriendRoom(engine::Runtime& rt, const std::string& keyword, bool gameTV) {
  platform::Stores& stores = core::StoresOf(rt);
  keys::Write(stores, keys::roomword, keyword);
  keys::Write(stores, keys::roomname, keyword);
  keys::Write(stores, keys::lastgamemode, "friend");
  stores.obscured->Save();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  config.gameMode = core::GameModeType::Friend;
  // Written on both paths: a room link passes false, which clears the flag an earlier partner link
  // set.
  config.isGameTV = gameTV;
  // The room the link names, as every friend entry sets it: neither the event variant of the
  // room nor the ground options of the previous keyword.
  config.isEventFriendBattle = false;
  config.friendWord = keyword;
  rt.log().Info("GameTVManager: the next match is in the room of a link");
}

// Reports only a win in a partner match; other outcomes pass silently. It keeps a reference, so
// the runtime must outlive the listener.
class PartnerResultListener final : public core::GameOverListener {
 public:
  explicit PartnerResultListener(engine::Runtime& rt) : rt_(rt) {}
  void PartnerWinnerSendGameResult(const core::MatchOutcome& outcome) override {
    if (!outcome.win || !outcome.isGameTV) return;
    SendPartnerResult(rt_);
  }

 private:
  engine::Runtime& rt_;
};

}  // namespace

void GameTVManager::Awake() {
  // LinkActivated invokes this operation by name, so the two strings must stay equal.
  RegisterOperation("PressRetry", [this] {
    // Looked up when the delay is over, not when the link arrived. Without a director nothing is
    // pressed, but the room already written stays set for the next match.
    match::GameDirector* director = match::GameDirector::Find(runtime());
    if (!director) {
      runtime().log().Debug("GameTVManager: no results screen to retry from");
      return;
    }
    const match::RetryOutcome outcome = director->RetryButtonPressed();
    runtime().log().Debug(outcome == match::RetryOutcome::Started ? "GameTVManager: the next match starts"
                                                                   : "GameTVManager: the retry did not start a match");
  });
}

void GameTVManager::Start() {
  // The lambda holds this component's address, so OnDestroy has to remove the handler by the id
  // kept here; otherwise a later link would call into a destroyed object.
  handler_ = DeepLinksOf(runtime()).SetHandler([this](const std::string& link) { LinkActivated(link); });
}

void GameTVManager::OnDestroy() { DeepLinksOf(runtime()).RemoveHandler(handler_); }

void GameTVManager::LinkActivated(const std::string& link) {
  engine::Runtime& rt = runtime();
  // Checked before anything is parsed or stored: a partner link taken now would replace the
  // identifiers that the running match's result is reported with.
  if (MatchRunning(rt)) {
    rt.log().Debug("GameTVManager: a link during the match is ignored");
    return;
  }
  const ParsedLink parsed = ParseLink(link, LinkSettingsOf(rt));
  if (const auto* refused = std::get_if<RefusedLink>(&parsed)) {
    LogRefusedLink(rt, *refused);
    return;
  }
  if (const auto* partner = std::get_if<PartnerLink>(&parsed)) {
    // False covers an absent roomId, which is what makes the dereference on the next line valid.
    if (!TakePartnerValues(rt, *partner)) return;
    NextFriendRoom(rt, *partner->roomId, true);
  } else if (const auto* room = std::get_if<RoomLink>(&parsed)) {
    const std::string prefix = keys::Read(core::StoresOf(rt), keys::FriendRoomConnectPrefix);
    // A rejected keyword returns before anything is written and before the retry is scheduled, so
    // the previous room stays in force.
    if (CheckKeyword(room->keyword, prefix, false) != KeywordProblem::None) {
      rt.log().Info("GameTVManager: a room link's keyword cannot name a room");
      return;
    }
    NextFriendRoom(rt, room->keyword, false);
  }
  // An OtherLink matches neither branch above and still gets here: it retries with the mode and
  // room already set.
  Invoke("PressRetry", kRetryDelay);
}

void GameTVManager::CallWinnerSendGameResult() { SendPartnerResult(runtime()); }

bool SendPartnerResult(engine::Runtime& rt) {
  const core::BuildSettings& settings = core::BuildSettingsOf(rt);
  if (settings.partnerServiceUrl.empty()) {
    rt.log().Debug("partner result: no partner service address in this build");
    return false;
  }
  if (!TokenMayGoTo(settings.partnerServiceUrl)) {
    rt.log().Info("partner result: the partner service address is neither https nor this machine");
    return false;
  }
  if (!IsPartnerToken(settings.partnerToken)) {
    rt.log().Info("partner result: this build has no valid partner token");
    return false;
  }
  platform::HttpClient* http = core::HttpOf(rt);
  if (!http) return false;
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  // The identifiers came from a link and may contain "&" or "=", so they are form-encoded. The
  // winner is the user id of that same link, as only the winning player's game reports.
  const std::string url = settings.partnerServiceUrl + std::string(kResultPath) + "?" +
                          platform::FormEncode({{"gtv_match_id", config.match_id_tv},
                                                {"room_id", config.room_id_tv},
                                                {"gtv_winner_id", config.user_id_tv}});
  // The callback captures only the log's address, not the runtime or the configuration, so the log
  // must outlive the request.
  engine::Log* log = &rt.log();
  http->Send(platform::HttpRequest::Get(url, {{"Partner-Token", settings.partnerToken}}),
             [log](const platform::HttpResponse& response) {
               if (!response.ok()) log->Info("partner result: not delivered: " + response.error);
               else log->Info("partner result: the partner answered " + std::to_string(response.status));
             });
  // True means the request was handed to the client, not that the partner received it.
  return true;
}

void InstallPartnerTournament(engine::Runtime& runtime) {
  // Each call adds another listener and another scene callback, so a second call on one runtime
  // would report a win twice.
  core::GameOverListenersOf(runtime).Add(std::make_shared<PartnerResultListener>(runtime));
  runtime.OnSceneLoaded([&runtime](engine::Scene& scene) {
    if (scene.name() != match::scene_names::kGameScene) return;
    runtime.CreateObject(std::string(GameTVManager::kObjectName)).AddComponent<GameTVManager>();
  });
}

}  // namespace zt::title
