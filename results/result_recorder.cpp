/*
 * Applies one finished match to the player's stored record. A public operation picks a scope and a
 * ScopeRules row, Start puts the inputs into a RecordedResult, and Record does the reading and
 * writing, filling in the same struct as it goes. Record depends on its order: the day is rolled
 * over before its counts grow, the old streak is read before it is replaced, and the report and
 * the save come after the record's writes.
 */
#include "results/result_recorder.h"

#include <string>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "results/rating_rule.h"
#include "results/record_arithmetic.h"
#include "results/record_date.h"
#include "results/streak_rule.h"

namespace zt::results {

namespace keys = core::keys;

namespace {

enum class BestRating {
  OnWin,          // rated season: a win that beats the best
  AtOrAbove1500,  // event: any result that beats the best and is at least 1500
  NotKept,        // friend rooms
};

// What differs between the modes when a result is written; Record itself never branches on the
// mode.
struct ScopeRules {
  RatingCaps caps;
  BestRating best;
  // Season 7 counts its animals under its own key; friend and event results add to the
  // bare "TotalAnimal".
  bool ownTotalAnimal;
};

constexpr ScopeRules kSeasonRules{kRatedSeasonCaps, BestRating::OnWin, true};
constexpr ScopeRules kFriendRules{kFriendAndEventCaps, BestRating::NotKept, false};
constexpr ScopeRules kEventRules{kFriendAndEventCaps, BestRating::AtOrAbove1500, false};

// The comparison is strict, so equalling the best changes nothing. For an event with a best of 0,
// a rating of 1490 is not kept and 1520 is.
bool RaisesBest(BestRating rule, bool win, int rating, int best) {
  switch (rule) {
    case BestRating::OnWin: return win && rating > best;
    case BestRating::AtOrAbove1500: return rating > best && rating >= kDefaultRating;
    case BestRating::NotKept: return false;
  }
  return false;
}

const char* ModeName(core::GameModeType mode) {
  switch (mode) {
    case core::GameModeType::Rate: return "rated";
    case core::GameModeType::Friend: return "friend";
    case core::GameModeType::Event: return "event";
  }
  return "rated";
}

// Returns the new value, so the caller reports exactly what it wrote. The sum wraps at the ends of
// int.
template <class K>
int AddTo(platform::Stores& stores, const K& key, int amount) {
  const int value = WrappingAdd(keys::Read(stores, key), amount);
  keys::Write(stores, key, value);
  return value;
}

RecordedResult Record(engine::Runtime& rt, RecordedResult r, const ScopeRules& rules) {
  platform::Stores& stores = core::StoresOf(rt);
  const keys::RecordScope& scope = r.scope;
  const bool win = r.win;

  // The first season's scope stands for the bare key here; the other keys below still use `scope`.
  const keys::RecordScope totalScope = rules.ownTotalAnimal ? scope : *keys::SeasonScope(keys::kFirstSeason);
  r.totalAnimal = AddTo(stores, keys::RecordKey(keys::TotalAnimal, totalScope), r.animalCount);

  // No zone handling beyond the device's own: the first result after local midnight starts
  // the scope's new day, and other scopes keep their old counts until their own next match.
  const auto todayKey = keys::RecordKey(keys::TodayStr, scope);
  const auto todayWinKey = keys::RecordKey(keys::TodayWin, scope);
  const auto todayLoseKey = keys::RecordKey(keys::TodayLose, scope);
  r.today = RecordDateText(rt.timeZone(), rt.wallClock().Now());
  // Any difference counts as a new day, a clock set back included. The reset has to precede the
  // additions below, or it would wipe out this result.
  if (keys::Read(stores, todayKey) != r.today) {
    keys::Write(stores, todayKey, r.today);
    keys::Write(stores, todayWinKey, 0);
    keys::Write(stores, todayLoseKey, 0);
  }

  const auto winKey = keys::RecordKey(keys::WinCount, scope);
  const auto loseKey = keys::RecordKey(keys::LoseCount, scope);
  // Only the side of this result grows; the other is read so that `r` carries both: 3 wins and 2
  // losses become 4 and 2 after a win.
  r.todayWin = win ? AddTo(stores, todayWinKey, 1) : keys::Read(stores, todayWinKey);
  r.winCount = win ? AddTo(stores, winKey, 1) : keys::Read(stores, winKey);
  r.todayLose = win ? keys::Read(stores, todayLoseKey) : AddTo(stores, todayLoseKey, 1);
  r.loseCount = win ? keys::Read(stores, loseKey) : AddTo(stores, loseKey, 1);

  const auto rensyoKey = keys::RecordKey(keys::Rensyo, scope);
  const auto recordKey = keys::RecordKey(keys::RensyoRecord, scope);
  // Kept because the best streak is worked out from the streak before this result: after 4 wins in
  // a row another win reaches 5, while passing the new streak would reach 6.
  const int rensyoBefore = keys::Read(stores, rensyoKey);
  r.rensyo = RensyoAfter(rensyoBefore, win);
  keys::Write(stores, rensyoKey, r.rensyo);
  const int recordBefore = keys::Read(stores, recordKey);
  r.rensyoRecord = RensyoRecordAfter(recordBefore, rensyoBefore, win);
  if (r.rensyoRecord != recordBefore) keys::Write(stores, recordKey, r.rensyoRecord);

  const auto ratingKey = keys::RecordKey(keys::Rating, scope);
  r.ratingBefore = ClampOwnRating(keys::Read(stores, ratingKey));
  // The opponent's rating has to be in the store by now. From 1500 against 1600 a win adds 4 + 16
  // = 20, giving 1520, and a loss takes -4 + 16 = 12, giving 1488.
  r.rating = RatingAfter(r.ratingBefore, keys::Read(stores, keys::Rating_aite), win, rules.caps);
  keys::Write(stores, ratingKey, r.rating);

  const auto bestKey = keys::RecordKey(keys::RatingMax, scope);
  r.ratingMax = keys::Read(stores, bestKey);
  if (RaisesBest(rules.best, win, r.rating, r.ratingMax)) {
    r.ratingMax = r.rating;
    keys::Write(stores, bestKey, r.ratingMax);
  }

  keys::Write(stores, keys::PlayingNow2, 0);

  if (ResultReportSink* sink = rt.services().Get<ResultReportSink>()) sink->ReportResult(r);

  stores.obscured->Save();
  // The scope is left out: a friend scope carries the player's own keyword.
  rt.log().Debug(std::string("results: ") + ModeName(r.mode) + (win ? " win" : " loss") + " recorded, rating " +
                 std::to_string(r.ratingBefore) + " -> " + std::to_string(r.rating));
  return r;
}

RecordedResult Start(core::GameModeType mode, keys::RecordScope scope, bool win, int32_t animalCount) {
  RecordedResult r;
  r.mode = mode;
  r.scope = std::move(scope);
  r.win = win;
  r.animalCount = animalCount;
  return r;
}

}  // namespace

RecordedResult ResultRecorder::recordResultSeason7(bool win, int32_t animalCount) {
  return Record(runtime_, Start(core::GameModeType::Rate, keys::Season7Scope(), win, animalCount), kSeasonRules);
}

RecordedResult ResultRecorder::recordResultFriend(bool win, int32_t animalCount) {
  // The room name is read at this moment and decides the scope, so it must still be that of the
  // room the match was played in.
  const std::string keyword = keys::Read(core::StoresOf(runtime_), keys::roomname);
  return Record(runtime_, Start(core::GameModeType::Friend, keys::FriendScope(keyword), win, animalCount),
                kFriendRules);
}

RecordedResult ResultRecorder::recordResultEventMode(bool win, int32_t animalCount) {
  // Copied once, so the scope and the `eventId` of the result come from the same value.
  const std::string eventId = core::QZMrxConfig::Instance(runtime_).eventID;
  RecordedResult r = Start(core::GameModeType::Event, keys::EventScope(eventId), win, animalCount);
  r.eventId = eventId;
  return Record(runtime_, std::move(r), kEventRules);
}

RecordedResult ResultRecorder::RecordResultOf(core::GameModeType mode, bool win, int32_t animalCount) {
  switch (mode) {
    case core::GameModeType::Event: return recordResultEventMode(win, animalCount);
    case core::GameModeType::Friend: return recordResultFriend(win, animalCount);
    case core::GameModeType::Rate: break;
  }
  return recordResultSeason7(win, animalCount);
}

}  // namespace zt::results
