// The levels of the automatic player, played out: over a fixed set of seeds a careful bot
// outlasts a sloppy one, and two careful bots build tall towers. Matches are capped at a
// number of placements, so a mean over capped matches is a lower bound of the real one.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "headless/bot_level.h"
#include "tests/headless/auto_player_pair.h"

namespace zt::headless::testing {
namespace {

TEST(BotLevel, ParsesOnlyTheLevelsThereAre) {
  struct Case {
    const char* text;
    std::optional<int> level;
  };
  const Case cases[] = {{"1", 1}, {"3", 3}, {"5", 5}, {"0", std::nullopt}, {"6", std::nullopt},
                        {"-1", std::nullopt}, {"3.5", std::nullopt}, {"two", std::nullopt}, {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseBotLevel(c.text), c.level) << c.text;
  EXPECT_NE(BadBotLevelMessage("9").find("\"9\""), std::string::npos);
}

TEST(BotLevel, HigherLevelsTryMoreAndErrLess) {
  for (int level = kMinBotLevel; level < kMaxBotLevel; ++level) {
    SCOPED_TRACE(level);
    const AutoPlayerSettings lo = SettingsForLevel(level, 1), hi = SettingsForLevel(level + 1, 1);
    EXPECT_GT(CandidateGrid(hi.search, -2.0f, 2.0f).size(), CandidateGrid(lo.search, -2.0f, 2.0f).size());
    EXPECT_LE(hi.mistakeChance, lo.mistakeChance);
    EXPECT_LE(hi.aimError, lo.aimError);
    EXPECT_GE(hi.minThinkSeconds, lo.minThinkSeconds);
  }
  EXPECT_EQ(SettingsForLevel(0, 1).search.positions, SettingsForLevel(kMinBotLevel, 1).search.positions);
  EXPECT_EQ(SettingsForLevel(9, 1).search.positions, SettingsForLevel(kMaxBotLevel, 1).search.positions);
}

TEST(BotLevel, TheRatingBandsChooseTheLevel) {
  const struct {
    int rating, level;
  } cases[] = {{0, 2}, {1399, 2}, {1400, 3}, {1500, 3}, {1599, 3}, {1600, 4}, {1799, 4}, {1800, 5}, {2600, 5}};
  for (const auto& c : cases) EXPECT_EQ(LevelForRating(c.rating), c.level) << c.rating;
}

// Without a level of its own the practice opponent plays each match at its opponent's band.
TEST(BotLevel, APlayerWithoutALevelFollowsItsOpponentsRating) {
  for (const int rating : {1500, 1700, 1350}) {
    SCOPED_TRACE(rating);
    HarnessOptions o;
    // Both rated alike: matchmaking pairs players of one rating bucket.
    o.prepare = [rating](engine::Runtime& rt, int) {
      core::keys::Write(core::StoresOf(rt), core::keys::RecordKey(core::keys::Rating, core::keys::Season7Scope()), rating);
    };
    AutoPlayerPair pair(std::nullopt, SettingsForLevel(3, 7), o);
    pair.player(0).FollowOpponentRating(11);
    ASSERT_TRUE(pair.h.StartMatch());
    ASSERT_TRUE(pair.h.RunUntil([&] { return pair.player(0).stats().turns > 0; }, 30.0));
    EXPECT_EQ(pair.player(0).level(), LevelForRating(rating));
    const AutoPlayerSettings want = SettingsForLevel(LevelForRating(rating), 11);
    EXPECT_EQ(pair.player(0).settings().search.positions, want.search.positions);
    EXPECT_FLOAT_EQ(pair.player(0).settings().mistakeChance, want.mistakeChance);
  }
}

struct Played {
  int placements = 0;
  int loser = -1;  // the client whose drop fell; -1 when the cap came first
  int searched[2] = {0, 0};
};

Played Play(int levelA, int levelB, uint64_t seed, int cap) {
  HarnessOptions o;
  o.seedA = 100 + seed;
  o.seedB = 200 + seed;
  AutoPlayerPair pair(SettingsForLevel(levelA, seed), SettingsForLevel(levelB, seed + 50), o);
  Played out;
  if (!pair.h.StartMatch()) {
    ADD_FAILURE() << "the match did not start";
    return out;
  }
  pair.h.RunUntil([&] { return pair.BothEnded() || pair.h.gen(0).placementCount() >= cap; }, 1800.0);
  match::AnimalGenerator& a = pair.h.gen(0);
  out.placements = std::min(a.score, cap);
  if (pair.BothEnded()) out.loser = a.gameWin ? 1 : 0;
  EXPECT_EQ(pair.inputOutsideTurn(0) + pair.inputOutsideTurn(1), 0);
  for (int i = 0; i < 2; ++i) {
    out.searched[i] = pair.player(i).stats().searchedTurns;
    EXPECT_EQ(pair.player(i).stats().retries, 0) << "a chosen drop was refused";
  }
  return out;
}

TEST(BotLevel, ACarefulBotOutlastsASloppyOne) {
  // Each level moves first in half of the matches.
  int sloppyLosses = 0, carefulLosses = 0, carefulSearches = 0;
  for (uint64_t seed : {1, 2, 3, 4}) {
    const bool carefulFirst = seed % 2 == 1;
    const Played p = carefulFirst ? Play(5, 1, seed, 30) : Play(1, 5, seed, 30);
    SCOPED_TRACE(seed);
    ASSERT_NE(p.loser, -1) << "no fall in 30 placements";
    carefulSearches += p.searched[carefulFirst ? 0 : 1];
    ((p.loser == 0) == carefulFirst ? carefulLosses : sloppyLosses) += 1;
  }
  EXPECT_GT(sloppyLosses, carefulLosses);
  EXPECT_GT(carefulSearches, 0) << "the careful bot never chose a drop by trying it";
}

TEST(BotLevel, TwoCarefulBotsBuildTallTowers) {
  constexpr int kCap = 16;
  int sum = 0;
  const uint64_t seeds[] = {1, 2};
  for (uint64_t seed : seeds) sum += Play(5, 5, seed, kCap).placements;
  EXPECT_GE(static_cast<double>(sum) / std::size(seeds), 12.0) << "placements per match, capped at " << kCap;
}

}  // namespace
}  // namespace zt::headless::testing
