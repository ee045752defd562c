// Today's results and the seven challenges: what each match adds, when each task is done,
// its progress text, and the reset that leaves absent lists absent.
#include <gtest/gtest.h>

#include "economy/daily/daily_challenge_checker.h"
#include "economy/daily/daily_challenge_tasks.h"
#include "tests/economy/economy_device.h"

namespace zt::economy {
namespace {

using testing::EconomyDevice;

// Checks how single matches add up to a daily result list and how seven tasks read from it. Saving
// a match updates the stored list and returns it; the task queries then compare it, together with
// the number of videos played, with each goal. Collected tasks are kept in a separate list that
// leaves them out of the count of waiting rewards. Both lists have twelve entries although there
// are seven tasks. The reset at the end of the day clears what exists without creating what
// doesn't.
TEST(DailyChallenge, MatchesBuildTodaysResults) {
  EconomyDevice phone;
  auto& checker = DailyChallengeChecker::Instance(*phone.rt);
  EXPECT_EQ(checker.GetTodayResult(), std::vector<int>(12, 0));
  // The loss in third place splits the wins into runs of 2 and 3, so the longest streak is 3. It
  // also brings the high score of 30 and counts for the score sum and the emote matches, so losing
  // does not exclude a match from those.
  const struct {
    bool win;
    int score;
    bool emote;
  } matches[] = {{true, 12, false}, {true, 4, true}, {false, 30, true}, {true, 2, false}, {true, 9, true}, {true, 1, false}};
  std::vector<int> today;
  for (const auto& m : matches) today = checker.SaveTodayResult(m.win, m.score, m.emote);
  EXPECT_EQ(today[kTodayWins], 5);
  EXPECT_EQ(today[kTodayLosses], 1);
  EXPECT_EQ(today[kTodayLongestStreak], 3);
  EXPECT_EQ(today[kTodayCurrentStreak], 3);
  EXPECT_EQ(today[kTodayHighScore], 30);
  EXPECT_EQ(today[kTodayScoreSum], 58);
  EXPECT_EQ(today[kTodayEmoteMatches], 3);
  EXPECT_EQ(keys::Read(phone.stores(), keys::todayResultList), today) << "stored as returned";
  const std::vector<bool> done = checker.ReturnActiveButtonNumberList();
  // Five wins finish task 1 but not task 2, which needs ten. No video was played, so task 6 stays
  // open.
  EXPECT_EQ(std::vector<bool>(done.begin(), done.begin() + 7),
            (std::vector<bool>{true, true, false, true, true, true, false}));
}

TEST(DailyChallenge, EachTaskAtItsGoal) {
  struct Case {
    int task;
    std::vector<int> today;  // wins, losses, longest, current, high, sum, emote
    int videos;
    bool done;
    const char* progress;
  };
  // Counting tasks show the count but stop at the goal: 7 wins read "5" and 4 emote matches read
  // "3". The streak and score tasks show just 0 or 1, so a score of 19 reads "0" even with a sum
  // of 40. Task 3 looks at the longest streak, not the current one, so a later loss doesn't undo
  // it.
  const Case cases[] = {
      {0, {0, 3, 0, 0, 0, 0, 0}, 0, false, "0"},
      {0, {1, 0, 1, 1, 0, 0, 0}, 0, true, "1"},
      {1, {4, 0, 0, 0, 0, 0, 0}, 0, false, "4"},
      {1, {7, 0, 0, 0, 0, 0, 0}, 0, true, "5"},
      {2, {9, 0, 0, 0, 0, 0, 0}, 0, false, "9"},
      {2, {10, 0, 0, 0, 0, 0, 0}, 0, true, "10"},
      {3, {6, 0, 2, 2, 0, 0, 0}, 0, false, "0"},
      {3, {3, 0, 3, 0, 0, 0, 0}, 0, true, "1"},
      {4, {1, 0, 1, 1, 19, 40, 0}, 0, false, "0"},
      {4, {0, 1, 0, 0, 20, 20, 0}, 0, true, "1"},
      {5, {0, 0, 0, 0, 0, 0, 2}, 0, false, "2"},
      {5, {0, 0, 0, 0, 0, 0, 4}, 0, true, "3"},
      {6, {5, 0, 5, 5, 30, 90, 5}, 0, false, "0"},
      {6, {0, 0, 0, 0, 0, 0, 0}, 1, true, "1"},
  };
  for (const Case& c : cases) {
    EconomyDevice phone;
    keys::Write(phone.stores(), keys::todayResultList, c.today);
    // The video task takes its number from this separate record, which is why the list of match
    // results alone never completes it.
    keys::Write(phone.stores(), keys::TodayRewardVideoPlayed, c.videos);
    auto& checker = DailyChallengeChecker::Instance(*phone.rt);
    EXPECT_EQ(checker.ReturnActiveButtonNumberList()[c.task], c.done) << "task " << c.task;
    const DailyTask& task = kDailyTasks[c.task];
    EXPECT_EQ(TaskProgressText(task, checker.GetTodayResult(), c.videos), c.progress) << "task " << c.task;
  }
}

// The reward amounts are fixed here by position, so changing the order of the tasks would also
// change what each one pays.
TEST(DailyChallenge, RewardsByTask) {
  const int32_t expected[] = {5, 10, 10, 10, 20, 10, 10};
  for (int task = 0; task < kTaskCount; ++task) EXPECT_EQ(TaskReward(task), expected[task]) << task;
}

TEST(DailyChallenge, CollectedTasksLeaveTheCount) {
  EconomyDevice phone;
  auto& checker = DailyChallengeChecker::Instance(*phone.rt);
  EXPECT_FALSE(keys::Has(phone.stores(), keys::DailyChallenge_Got_List));
  // Reading has a side effect: it stores a list of twelve false values. The two checks around it
  // depend on this order.
  EXPECT_EQ(checker.ReturnAlreadyGotList(), std::vector<bool>(12, false));
  EXPECT_TRUE(keys::Has(phone.stores(), keys::DailyChallenge_Got_List)) << "created on first read";
  checker.SaveTodayResult(true, 20, false);
  checker.PlayedRewardedAd();
  EXPECT_EQ(checker.GetGetableTaskCount(), 3);  // tasks 0, 4 and 6
  checker.GetChallengeBonusAction(4);
  // Collecting the same task twice marks it once, so the count falls from 3 to 2 and not further.
  checker.GetChallengeBonusAction(4);
  EXPECT_EQ(checker.GetGetableTaskCount(), 2);
  EXPECT_TRUE(checker.ReturnAlreadyGotList()[4]);
  checker.GetChallengeBonusAction(12);  // out of range: ignored
  checker.GetChallengeBonusAction(-1);
  EXPECT_EQ(checker.ReturnAlreadyGotList().size(), 12u);
}

// The match creates the result list, but nothing here has read the collected list, so it does not
// exist yet.
TEST(DailyChallenge, ResetOverwritesOnlyListsThatExist) {
  EconomyDevice phone;
  platform::Stores& stores = phone.stores();
  auto& checker = DailyChallengeChecker::Instance(*phone.rt);
  checker.SaveTodayResult(true, 3, true);
  keys::Write(stores, keys::TodayRewardVideoPlayed, 2);
  checker.ResetAction();
  EXPECT_EQ(keys::Read(stores, keys::todayResultList), std::vector<int>(12, 0));
  // Asked of the store directly, because reading through the checker would create the list and
  // hide the difference.
  EXPECT_FALSE(keys::Has(stores, keys::DailyChallenge_Got_List));
  EXPECT_FALSE(keys::Has(stores, keys::daily_challenge_resulttask_list));
  EXPECT_EQ(keys::Read(stores, keys::TodayRewardVideoPlayed), 0);
}

// Missing entries count as 0 and the list is filled up before the match is added: 2 stored wins
// become 3, and the emote entry, beyond the stored two, goes from 0 to 1.
TEST(DailyChallenge, AShortStoredListIsReadAsTwelve) {
  EconomyDevice phone;
  keys::Write(phone.stores(), keys::todayResultList, std::vector<int>{2, 1});
  auto& checker = DailyChallengeChecker::Instance(*phone.rt);
  const std::vector<int> today = checker.SaveTodayResult(true, 7, true);
  ASSERT_EQ(today.size(), 12u);
  EXPECT_EQ(today[kTodayWins], 3);
  EXPECT_EQ(today[kTodayEmoteMatches], 1);
}

}  // namespace
}  // namespace zt::economy
