// A finished rated match between two fresh profiles, as each client's record keeps it.
#include <gtest/gtest.h>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

// Plays one match to its end and compares both clients' stores. Each client keeps its own record,
// so the two sides are read separately.
TEST(ResultRecording, ARatedMatchLeavesTheWinnerAndTheLoserTheirRecords) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  const int loser = h.FirstMoverDropsIntoTheWater();
  // A negative index means that no loser was found. Stopping here keeps it from being used as a
  // client number below.
  ASSERT_GE(loser, 0);
  const int winner = 1 - loser;
  ASSERT_TRUE(h.gen(winner).gameWin);
  ASSERT_FALSE(h.gen(loser).gameWin);

  const keys::RecordScope s7 = keys::Season7Scope();
  // Reads one integer record of client i within the season scope, the same scope for both players.
  const auto get = [&](int i, const keys::RecordBase<int>& base) {
    return keys::Read(core::StoresOf(h.rt(i)), keys::RecordKey(base, s7));
  };
  EXPECT_EQ(get(winner, keys::WinCount), 1);
  EXPECT_EQ(get(winner, keys::LoseCount), 0);
  // The change is symmetric: 1516 and 1484 lie 16 points either side of 1500.
  EXPECT_EQ(get(winner, keys::Rating), 1516);
  EXPECT_EQ(get(winner, keys::RatingMax), 1516);
  EXPECT_EQ(get(winner, keys::Rensyo), 1);
  EXPECT_EQ(get(winner, keys::RensyoRecord), 1);
  EXPECT_EQ(get(loser, keys::LoseCount), 1);
  EXPECT_EQ(get(loser, keys::WinCount), 0);
  EXPECT_EQ(get(loser, keys::Rating), 1484);
  // This count is signed, 1 after the first win and -1 after the first loss. The record beside it
  // stays at 0 for the loser, so a negative count does not enter it.
  EXPECT_EQ(get(loser, keys::Rensyo), -1);
  EXPECT_EQ(get(loser, keys::RensyoRecord), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(get(i, keys::TotalAnimal), h.gen(i).score) << "a rated result counts the match's score";
    // The mark must be back at 0 for both players once the match is over, for the loser as well as
    // the winner.
    EXPECT_EQ(keys::Read(core::StoresOf(h.rt(i)), keys::PlayingNow2), 0);
  }
}

}  // namespace
}  // namespace zt::match::testing
