// This client's trips to the background and the opponent's reported ones, without a scene.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/local_time.h"
#include "match/controller/background_rules.h"

namespace zt::match {
namespace {

struct Trip {
  int32_t awayMs;
  bool leaves;  // the return sends this client to the title
};

// Two limits apply side by side: the match is left when the time away adds up to more than 5000
// ms, or on the fourth trip however short. The opponent is told of the trip and of the return even
// when the limit is passed.
TEST(BackgroundTrips, TooLongInAllOrTooOftenLeavesTheMatch) {
  struct Case {
    const char* what;
    std::vector<Trip> trips;
  };
  // The third row isolates the trip limit, as its four trips add up to just 400 ms. The last two
  // rows pin the time limit from both sides: 5000 ms stays and 5001 ms leaves.
  const Case cases[] = {
      {"two trips of 2 s stay (4000 ms)", {{2000, false}, {2000, false}}},
      {"a third of 1.5 s makes 5500 ms", {{2000, false}, {2000, false}, {1500, true}}},
      {"a fourth trip of any length", {{100, false}, {100, false}, {100, false}, {100, true}}},
      {"one absence of 5001 ms", {{5001, true}}},
      {"one absence of exactly 5000 ms stays", {{5000, false}}},
  };
  for (const Case& c : cases) {
    // Count and sum build up from trip to trip, so each case needs its own rules object.
    BackgroundRules rules;
    // The clock is in milliseconds of the day. 40,000,000 is 11:06:40, far enough from midnight
    // that no trip here crosses it.
    int32_t clock = 40'000'000;
    for (size_t k = 0; k < c.trips.size(); ++k) {
      EXPECT_TRUE(rules.WentToBackground(clock, true, false)) << c.what << ": the opponent is told";
      clock += c.trips[k].awayMs;
      const BackgroundRules::Return back = rules.CameBack(clock, true, false);
      EXPECT_TRUE(back.tellOpponent) << c.what;
      EXPECT_EQ(back.leaveMatch, c.trips[k].leaves) << c.what << ", trip " << k + 1;
    }
  }
}

TEST(BackgroundTrips, OnlyTripsDuringPlayCount) {
  BackgroundRules rules;
  EXPECT_FALSE(rules.WentToBackground(1000, false, false)) << "before the start nobody is told";
  // This absence lasts 59 s, far over the limit, and still adds nothing because the match has not
  // started.
  const BackgroundRules::Return back = rules.CameBack(60'000, false, false);
  EXPECT_FALSE(back.tellOpponent);
  EXPECT_FALSE(back.leaveMatch) << "a long absence while searching is no flight";
  EXPECT_EQ(rules.backGroundCount, 0);
  EXPECT_EQ(rules.durationSum, 0);

  // After the end the trip is still counted, but the 20 s away neither reach the opponent nor send
  // the player to the title.
  EXPECT_FALSE(rules.WentToBackground(70'000, true, true)) << "after the end nobody is told";
  EXPECT_EQ(rules.backGroundCount, 1);
  EXPECT_FALSE(rules.CameBack(90'000, true, true).leaveMatch) << "a finished match is not left";
}

TEST(BackgroundTrips, AReturnIsFreshUntilTheWindowCloses) {
  BackgroundRules rules;
  rules.WentToBackground(1000, true, false);
  EXPECT_TRUE(rules.isBackGround_checkdelay);
  rules.CameBack(1500, true, false);
  EXPECT_TRUE(rules.isBackGround_checkdelay) << "still fresh right after the return";
  // The return does not clear the flag by itself; it stays up until this call closes the window.
  rules.FreshReturnOver();
  EXPECT_FALSE(rules.isBackGround_checkdelay);
}

TEST(OpponentAway, OnlyTheLatestReportDecidesAndAReturnCancelsIt) {
  BackgroundRules rules;
  // Each report gets its own number, which the delayed check hands back. A check from an older
  // report then finds a newer number and does nothing, so two quick trips do not end the match on
  // the first one's timer.
  const int32_t first = rules.OpponentWentAway();
  EXPECT_TRUE(rules.OpponentStayedAway(first, true, false));
  const int32_t second = rules.OpponentWentAway();
  EXPECT_FALSE(rules.OpponentStayedAway(first, true, false)) << "the second report has its own wait";
  EXPECT_TRUE(rules.OpponentStayedAway(second, true, false));
  EXPECT_FALSE(rules.OpponentStayedAway(second, true, true)) << "nothing once the match is over";
  // A return also makes the latest number stale, so a wait already running for it comes to
  // nothing.
  rules.OpponentCameBack();
  EXPECT_FALSE(rules.OpponentStayedAway(second, true, false));
}

TEST(MillisecondsOfDay, CountsFromMidnightInTheDevicesZone) {
  // 2024-05-01 00:00:00.250 UTC.
  const engine::TimePoint t = std::chrono::system_clock::time_point{} + std::chrono::seconds(1714521600) +
                              std::chrono::milliseconds(250);
  struct Case {
    int offsetMinutes;
    int32_t expected;
  };
  // Offsets that cross midnight must wrap into 0 to 86,399,999. For New York, 250 ms minus five
  // hours is negative, and adding a day gives 68,400,250.
  const Case cases[] = {
      {0, 250},
      {540, 9 * 3'600'000 + 250},           // Tokyo: 09:00
      {-300, 19 * 3'600'000 + 250},         // New York in winter: 19:00 the day before
      {330, 5 * 3'600'000 + 30 * 60'000 + 250},  // India: 05:30
  };
  for (const Case& c : cases)
    EXPECT_EQ(MillisecondsOfDay(engine::TimeZone::FixedOffset(c.offsetMinutes), t), c.expected) << c.offsetMinutes;
}

}  // namespace
}  // namespace zt::match
