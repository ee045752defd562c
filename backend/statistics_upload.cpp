/*
 * Decides which ratings and streaks leave the device as player statistics, and sends them. The
 * free functions build the list, test a record for consistency and shape an event's name; the
 * PlayfabManager methods combine them with the stores and the settings. Both posting methods pass
 * LeaderboardGateOpen before SendStatistics, and the rated one checks the stored record even
 * earlier.
 */
#include "backend/statistics_upload.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "backend/playfab_manager.h"
#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace zt::backend {

namespace keys = core::keys;
using nlohmann::json;

json Season7Statistics(int rate, int rensyo) {
  json list = json::array({{{"name", "Season7_Rate_All"}, {"value", rate}}, {{"name", "Season7_Rate_Month"}, {"value", rate}}});
  // A rating of 1419 gives two entries, 1420 gives four.
  if (rate >= kStreakStatisticsMinRating) {
    list.push_back({{"name", "Season7_Successive_Win"}, {"value", rensyo}});
    list.push_back({{"name", "Season7_Successive_Win_Month"}, {"value", rensyo}});
  }
  return list;
}

bool BreaksRecordConsistency(int rensyo, int winCount, int rensyoRecord, int threshold) {
  // The wins are compared with the record, not with rensyo, which only has to reach the threshold.
  // With a threshold of 10 and rensyo 12, a record of 12 against 11 wins breaks the rule; against
  // 12 wins it does not.
  return rensyo >= threshold && winCount < rensyoRecord;
}

std::string TitleCaseEventId(std::string_view eventId) {
  std::string out(eventId);
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find(' ', start);
    if (end == std::string::npos) end = out.size();
    // One lower-case letter is enough to recase the whole word: "XWa" becomes "Xwa". Two spaces in
    // a row give an empty word, which has no such letter and is left alone.
    bool hasLower = false;
    for (size_t i = start; i < end; ++i) hasLower |= std::islower(static_cast<unsigned char>(out[i])) != 0;
    if (hasLower) {
      out[start] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[start])));
      for (size_t i = start + 1; i < end; ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    }
    start = end + 1;
  }
  return out;
}

bool PlayfabManager::LeaderboardGateOpen() {
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(runtime());
  // The consent question of isUseLeaderboard is asked first, as the gate reads it first.
  const bool consented = config.isUseLeaderboard();
  if (consented && config.isCurrentSeasonVersiionOK()) return true;
  runtime().log().Debug(std::string("statistics not written: ") +
                        (consented ? "this build is older than the season" : "no leaderboard consent"));
  return false;
}

void PlayfabManager::PostScoreSeason7(int rate, int rensyo) {
  engine::Runtime& rt = runtime();
  platform::Stores& stores = core::StoresOf(rt);
  const keys::RecordScope season = keys::Season7Scope();
  // Runs before the gate, so an inconsistent record is reset even without leaderboard consent, and
  // the result that revealed it is not posted.
  if (BreaksRecordConsistency(rensyo, keys::Read(stores, keys::RecordKey(keys::WinCount, season)),
                              keys::Read(stores, keys::RecordKey(keys::RensyoRecord, season)),
                              core::BuildSettingsOf(rt).consistencyStreakThreshold)) {
    keys::Write(stores, keys::RecordKey(keys::Rating, season), 1500);
    keys::Write(stores, keys::RecordKey(keys::RensyoRecord, season), 0);
    keys::Write(stores, keys::RecordKey(keys::Rensyo, season), 0);
    stores.obscured->Save();
    core::GameId::Instance(rt).ChangeToBanned_renew();
    rt.log().Info("statistics: a streak above the season's wins; the record is reset");
    return;
  }
  if (!LeaderboardGateOpen()) return;
  SendStatistics(Season7Statistics(rate, rensyo));
}

void PlayfabManager::PostScoreWithID(const std::string& leadeaboardID, int score) {
  if (!LeaderboardGateOpen()) return;
  // A list of one object, in the same shape that Season7Statistics returns.
  SendStatistics(json::array({{{"name", leadeaboardID}, {"value", score}}}));
}

void PlayfabManager::SendStatistics(const json& list) {
  const json request{{"statistics", list}};
  Call(true, "/v1/statistics", request.dump(), "statistics failed:",
       [this](const std::string&) { runtime().log().Info("User statistics updated"); });
}

}  // namespace zt::backend
