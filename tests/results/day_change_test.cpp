// Today's counts follow the device's own local date, per scope: two phones in two zones
// see midnight at different moments, and a scope keeps yesterday's counts until its own
// next match.
#include <gtest/gtest.h>

#include <chrono>

#include "results/record_date.h"
#include "tests/results/record_device.h"

namespace zt::results {
namespace {

using testing::kNewYork;
using testing::kTokyo;
using testing::RecordDevice;

struct Today {
  std::string date;
  int wins;
  int losses;
  bool operator==(const Today&) const = default;
};

void PrintTo(const Today& t, std::ostream* os) { *os << t.date << " " << t.wins << "-" << t.losses; }

Today TodayOf(RecordDevice& phone, const keys::RecordScope& scope) {
  return {phone.Get(keys::TodayStr, scope), phone.Get(keys::TodayWin, scope), phone.Get(keys::TodayLose, scope)};
}

TEST(DayChange, EachPhoneCountsItsOwnLocalDayAndEachScopeItsOwnMatches) {
  RecordDevice tokyo(kTokyo, "Tokyo");
  RecordDevice newYork(kNewYork, "NewYork");
  keys::Write(tokyo.stores(), keys::roomname, "abc");
  const keys::RecordScope s7 = keys::Season7Scope();
  const keys::RecordScope room = keys::FriendScope("abc");

  // 14:30 UTC: 23:30 on the 24th in Tokyo, 09:30 in New York. The stored default "2000"
  // is no date, so the first match of a scope starts its day.
  tokyo.recorder().recordResultSeason7(true, 1);
  tokyo.recorder().recordResultFriend(true, 10);
  newYork.recorder().recordResultSeason7(true, 1);
  EXPECT_EQ(TodayOf(tokyo, s7), (Today{"2026/12/24", 1, 0}));
  EXPECT_EQ(TodayOf(tokyo, room), (Today{"2026/12/24", 1, 0}));
  EXPECT_EQ(TodayOf(newYork, s7), (Today{"2026/12/24", 1, 0}));

  // An hour later it is past midnight in Tokyo only.
  for (RecordDevice* phone : {&tokyo, &newYork}) phone->clock->AdvanceBy(std::chrono::hours(1));
  tokyo.recorder().recordResultSeason7(false, 1);
  newYork.recorder().recordResultSeason7(false, 1);
  EXPECT_EQ(TodayOf(tokyo, s7), (Today{"2026/12/25", 0, 1}));
  EXPECT_EQ(TodayOf(newYork, s7), (Today{"2026/12/24", 1, 1}));
  EXPECT_EQ(TodayOf(tokyo, room), (Today{"2026/12/24", 1, 0})) << "the friend scope has not played since";
  EXPECT_EQ(tokyo.Get(keys::WinCount, s7), 1) << "a new day resets only today's counts";

  tokyo.recorder().recordResultFriend(false, 10);
  EXPECT_EQ(TodayOf(tokyo, room), (Today{"2026/12/25", 0, 1}));

  // New York's midnight comes 14 hours after Tokyo's.
  newYork.clock->AdvanceBy(std::chrono::hours(14));
  newYork.recorder().recordResultSeason7(true, 1);
  EXPECT_EQ(TodayOf(newYork, s7), (Today{"2026/12/25", 1, 0}));
}

TEST(DayChange, TheDateIsZeroPaddedYearMonthDay) {
  struct Case {
    engine::CivilTime local;
    const char* text;
  };
  const Case cases[] = {
      {{2026, 1, 5, 0, 0, 0, 0}, "2026/01/05"},
      {{2026, 12, 31, 23, 59, 59, 999}, "2026/12/31"},
      {{999, 7, 9, 12, 0, 0, 0}, "0999/07/09"},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordDateText(c.local), c.text);
}

}  // namespace
}  // namespace zt::results
