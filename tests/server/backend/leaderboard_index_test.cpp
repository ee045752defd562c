// The leaderboards' order-statistic index: rank order with ties, moves on a new value, pages
// from a position and around a player at both ends of the board, and a season reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/backend/leaderboard_index.h"

namespace zt::server {
namespace {

constexpr const char* kBoard = "Season7_Rate_All";

std::string Id(int n) {
  std::string id = std::string(16, '0') + std::to_string(n);
  return id.substr(id.size() - 16);
}

std::vector<std::string> Players(const std::vector<LeaderboardRow>& rows) {
  std::vector<std::string> ids;
  for (const LeaderboardRow& r : rows) ids.push_back(r.playerId);
  return ids;
}

TEST(LeaderboardIndex, HigherFirstThenWhoReachedItFirstThenIdentifier) {
  LeaderboardIndex index;
  index.Set(kBoard, 0, Id(1), 1500, 100);
  index.Set(kBoard, 0, Id(2), 1600, 200);
  index.Set(kBoard, 0, Id(3), 1500, 50);  // the same value, written earlier
  index.Set(kBoard, 0, Id(5), 1500, 50);
  index.Set(kBoard, 0, Id(4), INT32_MIN, 10);
  index.Set(kBoard, 0, Id(6), INT32_MAX, 10);
  const std::vector<LeaderboardRow> rows = index.Top(kBoard, 0, 0, 100);
  EXPECT_EQ(Players(rows), (std::vector<std::string>{Id(6), Id(2), Id(3), Id(5), Id(1), Id(4)}));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].position, static_cast<int64_t>(i));
  EXPECT_EQ(rows.front().value, INT32_MAX);
  EXPECT_EQ(rows.back().value, INT32_MIN);
}

TEST(LeaderboardIndex, ANewValueMovesThePlayerAndTheSameValueKeepsItsPlace) {
  LeaderboardIndex index;
  index.Set(kBoard, 0, Id(1), 1500, 10);
  index.Set(kBoard, 0, Id(2), 1500, 20);
  // Rewriting the same rating later must not cost the earlier tie.
  index.Set(kBoard, 0, Id(1), 1500, 30);
  EXPECT_EQ(Players(index.Top(kBoard, 0, 0, 10)), (std::vector<std::string>{Id(1), Id(2)}));
  index.Set(kBoard, 0, Id(2), 1516, 40);
  index.Set(kBoard, 0, Id(1), 1484, 40);
  const std::vector<LeaderboardRow> rows = index.Top(kBoard, 0, 0, 10);
  EXPECT_EQ(Players(rows), (std::vector<std::string>{Id(2), Id(1)}));
  EXPECT_EQ(rows[1].value, 1484);
  EXPECT_EQ(index.Size(kBoard, 0), 2);
}

TEST(LeaderboardIndex, PagesFromAPositionStopAtTheEnd) {
  LeaderboardIndex index;
  for (int i = 0; i < 10; ++i) index.Set(kBoard, 0, Id(i), 1000 - i, 0);
  const struct {
    int64_t start, max;
    std::vector<int> players;
  } cases[] = {
      {0, 3, {0, 1, 2}},
      {8, 5, {8, 9}},  // fewer players than a page
      {10, 5, {}},
      {0, 0, {}},
      {-1, 3, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> want;
    for (int p : c.players) want.push_back(Id(p));
    EXPECT_EQ(Players(index.Top(kBoard, 0, c.start, c.max)), want) << c.start << " " << c.max;
  }
  EXPECT_TRUE(index.Top("Season7_Rate_Month", 0, 0, 10).empty());
}

TEST(LeaderboardIndex, AroundCentresThePlayerAndShiftsAtEitherEnd) {
  LeaderboardIndex index;
  for (int i = 0; i < 20; ++i) index.Set(kBoard, 0, Id(i), 2000 - i, 0);  // player i at position i
  const struct {
    int player;
    int64_t max;
    int64_t firstPosition;
    size_t count;
  } cases[] = {
      {10, 13, 4, 13},  // the middle: six above, six below
      {0, 13, 0, 13},   // the top
      {2, 13, 0, 13},
      {19, 13, 7, 13},  // the bottom
      {10, 4, 9, 4},    // an even page leans down
      {5, 50, 0, 20},   // a page larger than the board
  };
  for (const auto& c : cases) {
    const std::vector<LeaderboardRow> rows = index.Around(kBoard, 0, Id(c.player), c.max);
    ASSERT_EQ(rows.size(), c.count) << c.player;
    EXPECT_EQ(rows.front().position, c.firstPosition) << c.player;
    bool found = false;
    for (const LeaderboardRow& r : rows) found = found || r.playerId == Id(c.player);
    EXPECT_TRUE(found) << c.player;
  }
  EXPECT_TRUE(index.Around(kBoard, 0, Id(99), 13).empty());  // no row of its own
  EXPECT_TRUE(index.Around(kBoard, 0, "short", 13).empty());
}

TEST(LeaderboardIndex, TheFirstValueOfANewVersionStartsAnEmptyBoard) {
  LeaderboardIndex index;
  index.Set(kBoard, 0, Id(1), 1700, 0);
  index.Set(kBoard, 0, Id(2), 1600, 0);
  index.Set("Season7_Successive_Win", 0, Id(1), 5, 0);
  index.Set(kBoard, 1, Id(2), 1500, 10);
  EXPECT_EQ(Players(index.Top(kBoard, 1, 0, 10)), (std::vector<std::string>{Id(2)}));
  EXPECT_EQ(index.Size(kBoard, 0), 0);                       // the old season is gone
  EXPECT_EQ(index.Size("Season7_Successive_Win", 0), 1);     // other statistics keep theirs
  index.Set(kBoard, 0, "not-sixteen", 1, 0);
  EXPECT_EQ(index.Size(kBoard, 0), 0);
}

}  // namespace
}  // namespace zt::server
