/*
 * Keeps the day's match results, collected flags and video count in the stores, and works out the
 * state of the tasks from them on each call instead of storing it. SaveTodayResult feeds the
 * results, ReturnActiveButtonNumberList judges them against kDailyTasks, and GetGetableTaskCount
 * sets that against the collected flags. This class and BonusGiftChecker call each other:
 * CheckSystemDateChanged starts a check there, and the check stamps systemDateTimeWhenChecked here
 * and runs ResetAction on a new day.
 */
#include "economy/daily/daily_challenge_checker.h"

#include <algorithm>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "economy/daily/bonus_gift_checker.h"
#include "economy/daily/daily_challenge_tasks.h"
#include "economy/daily/jst_date.h"

namespace zt::economy {

namespace keys = core::keys;

namespace {

// A stored list of any length (a restore may bring a short one) as 12 entries.
template <class T>
std::vector<T> Padded(std::vector<T> list) {
  // Only ever lengthens: 7 entries become 12 with zeros at the end, while 15 stay 15. Callers may
  // therefore index up to 11 without a size test.
  list.resize(std::max<size_t>(list.size(), kChallengeListSize), T{});
  return list;
}

}  // namespace

std::vector<int> DailyChallengeChecker::GetTodayResult() const {
  const platform::Stores& stores = core::StoresOf(runtime());
  // Reading does not create the list, so ResetAction can still tell that it is absent.
  if (!keys::Has(stores, keys::todayResultList)) return std::vector<int>(kChallengeListSize, 0);
  return Padded(keys::Read(stores, keys::todayResultList));
}

std::vector<int> DailyChallengeChecker::SaveTodayResult(bool win, int score, bool useEmote) {
  std::vector<int> today = GetTodayResult();
  if (win) {
    today[kTodayWins] += 1;
    // The longest streak keeps its value when the current one breaks: wins taking both to 3, then
    // a loss, leave current 0 and longest 3, so the three-in-a-row task stays done.
    today[kTodayCurrentStreak] = today[kTodayCurrentStreak] > 0 ? today[kTodayCurrentStreak] + 1 : 1;
    today[kTodayLongestStreak] = std::max(today[kTodayLongestStreak], today[kTodayCurrentStreak]);
  } else {
    today[kTodayLosses] += 1;
    today[kTodayCurrentStreak] = 0;
  }
  today[kTodayHighScore] = std::max(today[kTodayHighScore], score);
  today[kTodayScoreSum] += score;
  if (useEmote) today[kTodayEmoteMatches] += 1;
  keys::Write(core::StoresOf(runtime()), keys::todayResultList, today);
  return today;
}

void DailyChallengeChecker::ResetTodayResult() {
  keys::Write(core::StoresOf(runtime()), keys::todayResultList, std::vector<int>(kChallengeListSize, 0));
}

void DailyChallengeChecker::ResetAction() {
  platform::Stores& stores = core::StoresOf(runtime());
  if (keys::Has(stores, keys::daily_challenge_resulttask_list))
    keys::Write(stores, keys::daily_challenge_resulttask_list, std::vector<int>(kChallengeListSize, 0));
  if (keys::Has(stores, keys::DailyChallenge_Got_List))
    keys::Write(stores, keys::DailyChallenge_Got_List, std::vector<bool>(kChallengeListSize, false));
  if (keys::Has(stores, keys::todayResultList)) ResetTodayResult();
  // Unlike the lists, the video count is written whether or not it existed before.
  keys::Write(stores, keys::TodayRewardVideoPlayed, 0);
  stores.obscured->Save();
}

void DailyChallengeChecker::PlayedRewardedAd() {
  platform::Stores& stores = core::StoresOf(runtime());
  keys::Write(stores, keys::TodayRewardVideoPlayed, keys::Read(stores, keys::TodayRewardVideoPlayed) + 1);
  stores.obscured->Save();
}

std::vector<bool> DailyChallengeChecker::ReturnActiveButtonNumberList() const {
  const std::vector<int> today = GetTodayResult();
  const int videos = keys::Read(core::StoresOf(runtime()), keys::TodayRewardVideoPlayed);
  std::vector<bool> done(kChallengeListSize, false);
  // Entries 7 to 11 have no task and stay false. With 5 wins today, tasks 0 and 1 are done and
  // task 2, with its goal of 10, is not.
  for (int i = 0; i < kTaskCount; ++i) done[i] = TaskDone(kDailyTasks[i], today, videos);
  return done;
}

std::vector<bool> DailyChallengeChecker::ReturnAlreadyGotList() {
  platform::Stores& stores = core::StoresOf(runtime());
  if (!keys::Has(stores, keys::DailyChallenge_Got_List)) {
    std::vector<bool> fresh(kChallengeListSize, false);
    // The first read stores the empty list, which is why this method is not const, and from then
    // on ResetAction finds a list to clear.
    keys::Write(stores, keys::DailyChallenge_Got_List, fresh);
    return fresh;
  }
  return Padded(keys::Read(stores, keys::DailyChallenge_Got_List));
}

// Only sets the collected flag: it neither pays nor tests that the task is done, so the caller has
// to do both. Setting a flag twice changes nothing.
void DailyChallengeChecker::GetChallengeBonusAction(int num) {
  if (num < 0 || num >= kChallengeListSize) {
    runtime().log().Debug("GetChallengeBonusAction: no task " + std::to_string(num));
    return;
  }
  std::vector<bool> got = ReturnAlreadyGotList();
  got[num] = true;
  keys::Write(core::StoresOf(runtime()), keys::DailyChallenge_Got_List, got);
}

int DailyChallengeChecker::GetGetableTaskCount() {
  const std::vector<bool> done = ReturnActiveButtonNumberList();
  const std::vector<bool> got = ReturnAlreadyGotList();
  int count = 0;
  for (int i = 0; i < kTaskCount; ++i)
    if (done[i] && !got[i]) ++count;
  return count;
}

std::string DailyChallengeChecker::InputSystemDateStringJp() const {
  return StringDate(ConvertToJstFromUTC(runtime().wallClock().Now()));
}

void DailyChallengeChecker::CheckSystemDateChanged() {
  if (systemDateTimeWhenChecked.empty()) return;
  // Any difference counts, also a device clock set back, because the network date alone decides
  // about a reset. The stored date is not updated here but by a successful check, so after a
  // failed query the next call tries again.
  if (systemDateTimeWhenChecked == InputSystemDateStringJp()) return;
  BonusGiftChecker::Instance(runtime()).CheckTitleSceneBonus();
}

std::string DailyChallengeChecker::StringDate(const engine::CivilTime& dateTime) { return economy::StringDate(dateTime); }

}  // namespace zt::economy
