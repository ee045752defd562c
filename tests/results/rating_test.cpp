// The rating rule through the recorder and real stores: every edge of the rule as a row.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "tests/results/record_device.h"

namespace zt::results {
namespace {

using core::GameModeType;
using testing::RecordDevice;

// Gives the scope the recorder is expected to pick. "abc" has to match the room name the test
// writes, and "dinosaur" the event a new config starts with, or the scope comparison fails. Rate
// leaves the switch for the final return, so each path returns a scope.
keys::RecordScope ScopeOf(GameModeType mode) {
  switch (mode) {
    case GameModeType::Friend: return keys::FriendScope("abc");
    case GameModeType::Event: return keys::EventScope("dinosaur");
    case GameModeType::Rate: break;
  }
  return keys::Season7Scope();
}

struct RatingCase {
  const char* why;
  GameModeType mode;
  // Empty is not the same as a stored 1500: the key is absent and the recorder has to fall back on
  // its default, as in the first rows, where 1500 + 16 = 1516.
  std::optional<int> own;  // unset: never written
  std::optional<int> opponent;
  bool win;
  // The whole rating after one match, not the change.
  int expected;
};

constexpr auto Rate = GameModeType::Rate;
constexpr auto Friend = GameModeType::Friend;
constexpr auto Event = GameModeType::Event;

// The rows fit one sum: 16 plus 0.04 times the rating gap, truncated toward zero, the gap being
// opponent minus own for a win and own minus opponent for a loss. A win is held to 5 up to 24 when
// rated, or 30 otherwise; a loss to 0 up to 24, or 40. A friend win against 1750 from 1500 gives
// 16 + 10 = 26, where a rated one stops at 24. With INT_MIN the gap no longer fits an int, so
// those rows also catch a subtraction done in int.
const RatingCase kRatingCases[] = {
    {"first rated win, both unset", Rate, {}, {}, true, 1516},
    {"first rated loss, both unset", Rate, {}, {}, false, 1484},
    {"first friend win, both unset", Friend, {}, {}, true, 1516},
    {"first event loss, both unset", Event, {}, {}, false, 1484},
    {"win, opponent 100 higher: +20 (single-precision product is exactly 4)", Rate, 1500, 1600, true, 1520},
    {"win, opponent 25 higher: +17", Rate, 1500, 1525, true, 1517},
    {"win, opponent 24 higher: +16 (0.96 truncates)", Rate, 1500, 1524, true, 1516},
    {"win, opponent 24 lower: +16 (-0.96 truncates toward zero)", Rate, 1500, 1476, true, 1516},
    {"win, opponent 300 lower: the floor of 5", Rate, 1500, 1200, true, 1505},
    {"rated win, opponent 250 higher: capped at 24", Rate, 1500, 1750, true, 1524},
    {"friend win, opponent 250 higher: +26", Friend, 1500, 1750, true, 1526},
    {"event win, opponent 250 higher: +26", Event, 1500, 1750, true, 1526},
    {"friend win, opponent 400 higher: capped at 30", Friend, 1500, 1900, true, 1530},
    {"event win, opponent 400 higher: capped at 30", Event, 1500, 1900, true, 1530},
    {"loss, opponent 300 higher: -4", Rate, 1500, 1800, false, 1496},
    {"loss, opponent 400 higher: -0", Rate, 1500, 1900, false, 1500},
    {"loss, opponent 500 higher: still -0, a loss never adds", Rate, 1500, 2000, false, 1500},
    {"loss, opponent 24 higher: -16", Rate, 1500, 1524, false, 1484},
    {"rated loss, opponent 250 lower: capped at 24", Rate, 1500, 1250, false, 1476},
    {"friend loss, opponent 250 lower: -26", Friend, 1500, 1250, false, 1474},
    {"event loss, opponent 250 lower: -26", Event, 1500, 1250, false, 1474},
    {"rated loss, opponent 600 lower: capped at 24", Rate, 1500, 900, false, 1476},
    {"friend loss, opponent 600 lower: -40", Friend, 1500, 900, false, 1460},
    {"event loss, opponent 600 lower: -40", Event, 1500, 900, false, 1460},
    {"friend loss, opponent 400 lower: -32 (the product rounds up to 16)", Friend, 1500, 1100, false, 1468},
    {"friend loss, opponent 1000 lower: capped at 40", Friend, 1500, 500, false, 1460},
    {"a tampered rating above 99999 is clamped, then wins the floor", Rate, 150000, 1500, true, 100004},
    {"the update is built from the clamped rating (99999 + 20)", Rate, 100000, 100100, true, 100019},
    {"a tampered rating below -99999 is clamped, then loses nothing", Rate, -200000, 1500, false, -99999},
    {"an absurd opponent rating only reaches the cap", Rate, 1500, INT_MAX, true, 1524},
    {"an absurd opponent rating only reaches the floor", Rate, 1500, INT_MIN, true, 1505},
    {"an absurd opponent rating costs at most the cap", Friend, 1500, INT_MIN, false, 1460},
};

TEST(Rating, EveryEdgeOfTheRuleAsStoredByTheRecorder) {
  for (const RatingCase& c : kRatingCases) {
    SCOPED_TRACE(c.why);
    RecordDevice phone;
    keys::Write(phone.stores(), keys::roomname, "abc");
    const keys::RecordScope scope = ScopeOf(c.mode);
    // The own rating is stored per scope, while the opponent's has a single key for all modes.
    if (c.own) phone.Put(keys::Rating, scope, *c.own);
    if (c.opponent) keys::Write(phone.stores(), keys::Rating_aite, *c.opponent);

    const RecordedResult result = phone.recorder().RecordResultOf(c.mode, c.win, 3);

    // The stored value and the returned one are checked separately, since callers may rely on
    // either.
    EXPECT_EQ(phone.Get(keys::Rating, scope), c.expected);
    EXPECT_EQ(result.rating, c.expected);
    EXPECT_EQ(result.scope, scope);
  }
}

}  // namespace
}  // namespace zt::results
