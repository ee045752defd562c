// Today's match results and the daily challenges built on them: which tasks are done,
// which rewards were collected, and the reset a new JST day of network time brings. The
// match end records every rated and event match here (never a friend match).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/local_time.h"
#include "engine/singleton.h"

namespace zt::economy {

class DailyChallengeChecker final : public engine::SingletonComponent<DailyChallengeChecker> {
 public:
  static constexpr std::string_view kInstanceObjectName = "DailyChallengeChecker";
  static constexpr std::string_view todayresultkey = "todayResultList";
  static constexpr std::string_view Key = "daily_challenge_resulttask_list";
  static constexpr std::string_view keybool_Got = "DailyChallenge_Got_List";

  // The device's JST date at the latest successful check; empty until then.
  std::string systemDateTimeWhenChecked;

  // Records one finished match and returns today's list after it.
  std::vector<int> SaveTodayResult(bool win, int score, bool useEmote);
  // Today's results, 12 entries (zeros when nothing is stored).
  std::vector<int> GetTodayResult() const;
  void ResetTodayResult();
  // The day reset: lists that exist are overwritten, absent ones stay absent.
  void ResetAction();
  void PlayedRewardedAd();

  // Per task (12 entries): done today, and reward collected today.
  std::vector<bool> ReturnActiveButtonNumberList() const;
  std::vector<bool> ReturnAlreadyGotList();
  void GetChallengeBonusAction(int num);
  // Tasks done and not yet collected: the title shows a badge when above 0.
  int GetGetableTaskCount();

  // The device's date in JST (its UTC clock + 9 hours, no zone lookup) as a date text.
  std::string InputSystemDateStringJp() const;
  // At each game-over view: when the device's JST date moved since the latest check,
  // start a check (without waiting) so that the day reset happens.
  void CheckSystemDateChanged();
  static std::string StringDate(const engine::CivilTime& dateTime);
};

}  // namespace zt::economy
