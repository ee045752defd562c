/*
 * Turns one recorded result into writes to the backend and, on iPhone, to the platform
 * leaderboard. ReportResult picks a path by game mode; both paths read the ban flag from the
 * stores and ask LoggedIn for a client before writing to the backend. A ban holds back statistics
 * and platform scores, while the per-user data still goes out. The platform scores take their own
 * delayed route and need no backend login.
 */
#include "backend/result_reports.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/playfab_manager.h"
#include "backend/statistics_upload.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/component_extension.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/platform_leaderboard.h"

namespace zt::backend {

namespace keys = core::keys;
using nlohmann::json;

namespace {

bool IsIOS(engine::Runtime& rt) { return core::DeviceOf(rt).platform == platform::PlatformKind::IPhone; }

// The backend's client when a login succeeded in this run; writes are skipped otherwise.
PlayfabManager* LoggedIn(engine::Runtime& rt) {
  // Existing can give null, which counts as not logged in, so callers have a single pointer to
  // test.
  PlayfabManager* playfab = PlayfabManager::Existing(rt);
  return playfab && playfab->successLogin ? playfab : nullptr;
}

}  // namespace

ResultReports::ResultReports(engine::Runtime& runtime) : runtime_(runtime) {
  // For one in three, Range has to leave out its upper end: 0, 1 or 2, of which 0 writes. The
  // lambda keeps a reference to the runtime, which must outlive this object.
  oneInThree = [&runtime] { return runtime.random().Range(0, 3) == 0; };
}

void ResultReports::ReportResult(const results::RecordedResult& result) {
  switch (result.mode) {
    case core::GameModeType::Rate: ReportRated(result); break;
    case core::GameModeType::Event: ReportEvent(result); break;
    case core::GameModeType::Friend: break;
  }
}

void ResultReports::ReportRated(const results::RecordedResult& r) {
  engine::Runtime& rt = runtime_;
  const platform::Stores& stores = core::StoresOf(rt);
  const bool banned = keys::Read(stores, keys::leaderboard_ban);
  // This check stands before both destinations, so an outdated app sends neither platform scores
  // nor backend data for a rated result.
  if (!keys::Read(stores, keys::latestversion)) {
    rt.log().Debug("results: not reported, this app is older than the required version");
    return;
  }
  // Placed before the login check, so the platform scores leave even when the backend login
  // failed.
  if (!banned && IsIOS(rt)) SendRankingScores(r.todayWin, r.winCount, r.rensyo, r.rating);
  PlayfabManager* playfab = LoggedIn(rt);
  if (!playfab) return;
  // The draw thins out the per-user data alone; the statistics after it do not depend on it.
  if (oneInThree()) {
    // The identifier is kept under a different key per platform, but goes out as "mrxid" in both
    // cases.
    const std::string userId(IsIOS(rt) ? keys::Read(stores, keys::mrxid) : keys::Read(stores, keys::userid));
    playfab->UpdateUserData(json{{"icon", "1"},
                                 {"totalwin_Season7", std::to_string(r.winCount)},
                                 {"totallose_Season7", std::to_string(r.loseCount)},
                                 {"totalanimal", std::to_string(r.totalAnimal)},
                                 {"rensyorecord_Season7", std::to_string(r.rensyo)},
                                 {"rate_Season7", std::to_string(r.rating)},
                                 {"os", IsIOS(rt) ? "iOS" : "Android"},
                                 {"version", core::DeviceOf(rt).appVersion},
                                 {"mrxid", userId},
                                 {"mrx_ban_nameban_id", core::GameId::Instance(rt).GetIDForBanAndNameBan()},
                                 {"LastScore0Result", std::to_string(keys::Read(stores, keys::LastScore0Result))}},
                            "Public");
  }
  if (!banned) playfab->PostScoreSeason7(r.rating, r.rensyo);
}

void ResultReports::ReportEvent(const results::RecordedResult& r) {
  engine::Runtime& rt = runtime_;
  const platform::Stores& stores = core::StoresOf(rt);
  if (!keys::Read(stores, keys::leaderboard_ban)) {
    // An identifier "icemode" gives the statistics "EventRateIcemode" and
    // "EventSuccessiveWinIcemode".
    const std::string event = TitleCaseEventId(r.eventId);
    if (PlayfabManager* playfab = LoggedIn(rt)) playfab->PostScoreWithID("EventRate" + event, r.rating);
    // A negative streak counts as 0 here: -3 is posted as 0, while the per-user data below carries
    // the -3 itself.
    if (PlayfabManager* playfab = LoggedIn(rt))
      playfab->PostScoreWithID("EventSuccessiveWin" + event, std::max(r.rensyo, 0));
  }
  if (PlayfabManager* playfab = LoggedIn(rt)) {
    playfab->UpdateUserData(json{{"totalwinEvent", std::to_string(r.winCount)},
                                 {"totalloseEvent", std::to_string(r.loseCount)},
                                 {"rensyoEvent", std::to_string(r.rensyo)},
                                 {"rateEvent", std::to_string(r.rating)},
                                 {"LastScore0Result", std::to_string(keys::Read(stores, keys::LastScore0Result))}},
                            "Public");
  }
}

void ResultReports::SendRankingScores(int todaywin, int totalwin, int rensyo, int rating) {
  engine::Runtime& rt = runtime_;
  // The backend's client lives across scenes, so the scores still leave after a scene change.
  const std::vector<std::pair<const char*, int>> scores = {
      {"winsperday2", todaywin}, {"winstotal", totalwin}, {"winningstreak2", rensyo}, {"rating2", rating}};
  // The scores are captured by value because this call has returned when the delay ends; the
  // runtime is captured by reference and must still exist then.
  engine::ComponentExtension::DelayMethod(PlayfabManager::Instance(rt), kRankingScoresDelaySeconds, [&rt, scores] {
    auto* board = rt.services().Get<platform::PlatformLeaderboard>();
    if (!board) return;
    // The platform takes scores only once a sign-in attempt has finished in this run.
    if (!board->signInCompleted()) {
      rt.log().Debug("results: platform scores skipped, no sign-in attempt yet");
      return;
    }
    for (const auto& [id, value] : scores) {
      // The id is copied into the callback, since the loop may be over when the answer comes.
      board->ReportScore(id, value, [&rt, name = std::string(id)](bool ok) {
        rt.log().Debug("results: platform score " + name + (ok ? " reported" : " refused"));
      });
    }
  });
}

void RegisterResultReports(engine::Runtime& runtime) {
  runtime.services().Set<results::ResultReportSink>(std::make_shared<ResultReports>(runtime));
}

}  // namespace zt::backend
