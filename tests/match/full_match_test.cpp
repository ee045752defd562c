// Whole matches between two clients over the loopback room service: turns alternate from
// the master client, both piles agree after every fix, and the client whose drop fell loses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/match/drop_planner.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

// Turns played with care before the players start dropping over the edge.
constexpr int kCarefulTurns = 16;
constexpr int kEdgeTurns = 12;

struct MatchReport {
  std::vector<int> droppers;  // who dropped each turn
  int countdownDrops = 0;
  int rotatedDrops = 0;
  float minX = 1e9f, maxX = -1e9f;
};

// Plays one whole match and checks what must hold in every match, however long it lasts.
void PlayMatch(double delay, int startMillisecond, MatchReport& report) {
  HarnessOptions options;
  options.delay = delay;
  options.startMillisecond = startMillisecond;
  TwoClientHarness h(options);

  // Each client's pile at the moment it applied each fix; and, when the second client
  // applies one, both live piles side by side.
  std::vector<Tower> atFix[2];
  std::vector<std::string> liveMismatches;
  h.AfterEveryTick([&] {
    for (int i = 0; i < 2; ++i) {
      AnimalGenerator* g = h.FindGen(i);
      if (!g || g->appliedFixCount() <= static_cast<int>(atFix[i].size())) continue;
      atFix[i].push_back(h.TowerOf(i));
      if (atFix[1 - i].size() >= atFix[i].size())
        if (auto same = TwoClientHarness::SameTower(h.TowerOf(0), h.TowerOf(1), 0.02f); !same)
          liveMismatches.push_back("fix " + std::to_string(atFix[i].size()) + ": " + same.message());
    }
  });

  ASSERT_TRUE(h.StartMatch());
  DropPlanner planners[2] = {DropPlanner(h.rt(0)), DropPlanner(h.rt(1))};
  for (int turn = 0; turn < kCarefulTurns + kEdgeTurns; ++turn) {
    const int who = h.WaitForAnyTurn(120.0);
    if (who < 0) break;
    report.droppers.push_back(who);
    AnimalGenerator& g = h.gen(who);
    EXPECT_EQ(g.turnCount, turn + 1);
    if (turn >= kCarefulTurns) {
      h.DragAndRelease(who, turn % 2 ? g.DragMaxX() : g.DragMinX());
      continue;
    }
    const bool byCountdown = turn % 5 == 3;
    const DropChoice c = planners[who].Plan(g, !byCountdown);
    h.RotateTaps(who, c.taps);
    if (c.taps % 8 != 0) ++report.rotatedDrops;
    report.minX = std::min(report.minX, c.x);
    report.maxX = std::max(report.maxX, c.x);
    const float x = c.x + (h.IsTouch(who) ? 0.0f : 0.05f);  // the mouse drops at the tenth below the pointer
    if (!byCountdown) {
      h.DragAndRelease(who, x);
      continue;
    }
    // Hold the animal over its spot and let the countdown drop it.
    h.DragAndRelease(who, x, false);
    const int before = g.score;
    ASSERT_TRUE(h.RunUntil([&] { return g.creatingAnimal || g.score > before; }, 12.0)) << "the countdown never dropped";
    ++report.countdownDrops;
    if (h.IsTouch(who)) h.rt(who).input().SetTouches({});
    else h.rt(who).input().ReleaseMouse(h.ScreenAt(who, x));
    h.Tick();
  }
  EXPECT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded && h.gen(1).isGameEnded; }, 20.0))
      << "the match did not end after " << report.droppers.size() << " turns";

  // The master moves first and the turns alternate.
  EXPECT_TRUE(h.gen(0).isSente);
  EXPECT_FALSE(h.gen(1).isSente);
  if (!report.droppers.empty()) {
    EXPECT_EQ(report.droppers.front(), 0);
  }
  for (size_t k = 1; k < report.droppers.size(); ++k)
    EXPECT_NE(report.droppers[k], report.droppers[k - 1]) << "turn " << k + 1;

  // Every fix left both clients with the same animals in the same places.
  EXPECT_TRUE(liveMismatches.empty()) << liveMismatches.front();
  EXPECT_EQ(atFix[0].size(), atFix[1].size());
  const size_t fixes = std::min(atFix[0].size(), atFix[1].size());
  EXPECT_EQ(fixes + 1, report.droppers.size()) << "every drop but the fatal one ends in a fix";
  for (size_t k = 0; k < fixes; ++k) {
    EXPECT_EQ(atFix[0][k].size(), k + 1);
    EXPECT_TRUE(TwoClientHarness::SameTower(atFix[0][k], atFix[1][k], 1e-4f)) << "fix " << k + 1;
  }

  // The last drop fell: its client lost, the other won.
  if (!report.droppers.empty()) {
    const int loser = report.droppers.back();
    EXPECT_FALSE(h.gen(loser).gameWin);
    EXPECT_TRUE(h.gen(1 - loser).gameWin);
  }
}

struct FullMatchCase {
  const char* name;
  double delay;
};

class FullMatch : public ::testing::TestWithParam<FullMatchCase> {};

TEST_P(FullMatch, PlaysAtLeastFifteenTurnsUntilAFallDecidesIt) {
  // The pile's physics is chaotic: a careful player still loses a short match now and then.
  // Every match played is checked in full; one of them must be a long one.
  const int startTimes[] = {100, 177, 254, 331, 408};
  MatchReport longest;
  for (int ms : startTimes) {
    SCOPED_TRACE("clients started at millisecond " + std::to_string(ms));
    MatchReport report;
    ASSERT_NO_FATAL_FAILURE(PlayMatch(GetParam().delay, ms, report));
    if (::testing::Test::HasFailure()) return;
    if (report.droppers.size() > longest.droppers.size()) longest = report;
    if (longest.droppers.size() >= 15) break;
  }
  EXPECT_GE(longest.droppers.size(), 15u);
  EXPECT_GE(longest.countdownDrops, 2);
  EXPECT_GE(longest.rotatedDrops, 1);
  EXPECT_GT(longest.maxX - longest.minX, 1.0f) << "drops at varied x";
}

INSTANTIATE_TEST_SUITE_P(Delays, FullMatch,
                         ::testing::Values(FullMatchCase{"Instant", 0.0}, FullMatchCase{"Delay100ms", 0.1}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zt::match::testing
