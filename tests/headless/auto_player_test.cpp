// The AutoPlayer against the real match on two in-process clients (one mouse, one touch):
// it plays only its own turns, drops over the ground where it aimed, turns the animal
// through the rotate control, and sometimes leaves the drop to the countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "headless/auto_player.h"
#include "match/animals/animal_draw.h"
#include "match/animals/animal_templates.h"
#include "tests/headless/auto_player_pair.h"

namespace zt::headless::testing {
namespace {

float Normalize(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  return d < 0.0f ? d + 360.0f : d;
}

AutoPlayerSettings Seeded(uint64_t seed) {
  AutoPlayerSettings s;
  s.seed = seed;
  return s;
}

// ---- the plan of a turn -------------------------------------------------------------

TEST(PlanTurn, MixesTurnsAsAskedWithinItsRanges) {
  AutoPlayerSettings s;
  engine::Random random(7);
  constexpr int kTurns = 4000;
  int rotating = 0, countdown = 0;
  std::set<int> tapCounts;
  for (int k = 0; k < kTurns; ++k) {
    const TurnPlan p = PlanTurn(random, s, 0.0f, 4.8f, 0.0f);
    ASSERT_GE(p.thinkSeconds, s.minThinkSeconds);
    ASSERT_LE(p.thinkSeconds, s.maxThinkSeconds);
    ASSERT_GE(p.rotateTaps, 0);
    ASSERT_LE(p.rotateTaps, s.maxRotateTaps);
    if (p.rotateTaps > 0) ++rotating;
    if (p.waitForCountdown) ++countdown;
    tapCounts.insert(p.rotateTaps);
  }
  EXPECT_EQ(tapCounts, (std::set<int>{0, 1, 2, 3}));
  EXPECT_NEAR(static_cast<double>(rotating) / kTurns, s.rotateChance, 0.04);
  EXPECT_NEAR(static_cast<double>(countdown) / kTurns, s.countdownChance, 0.03);
}

TEST(PlanTurn, AimsAtTheTowerTopAndNeverPastTheGround) {
  const AutoPlayerSettings s;
  constexpr float kPos = 0.5f, kWidth = 4.8f;
  const float lo = kPos - s.groundFraction * kWidth, hi = kPos + s.groundFraction * kWidth;
  const float spread = s.spreadFraction * kWidth;
  struct Case {
    const char* name;
    float towerTop;
  };
  const Case cases[] = {{"empty ground", kPos}, {"tower leaning left", kPos - 1.2f}, {"top past the right edge", kPos + 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Random random(11);
    const float aim = engine::Clamp(c.towerTop, lo, hi);
    int close = 0;
    double sum = 0.0;
    constexpr int kTurns = 2000;
    for (int k = 0; k < kTurns; ++k) {
      const float x = PlanTurn(random, s, kPos, kWidth, c.towerTop).targetX;
      ASSERT_GE(x, lo);
      ASSERT_LE(x, hi);
      ASSERT_LE(std::abs(x - engine::Clamp(c.towerTop, lo - spread, hi + spread)), spread + 1e-4f);
      if (std::abs(x - aim) < 0.5f * spread) ++close;
      sum += x;
    }
    // Mostly close to the top: three quarters of a triangular aim fall in its inner half.
    EXPECT_GE(static_cast<double>(close) / kTurns, 0.7);
    if (c.towerTop > lo && c.towerTop < hi) {
      EXPECT_NEAR(sum / kTurns, c.towerTop, 0.05);
    }
  }
}

TEST(PlanTurn, TheSameSeedPlaysTheSameTurnsAndAnotherDoesNot) {
  auto plans = [](uint64_t seed) {
    engine::Random random(seed);
    std::vector<float> out;
    for (int k = 0; k < 20; ++k) {
      const TurnPlan p = PlanTurn(random, {}, 0.0f, 4.8f, 0.0f);
      out.insert(out.end(), {p.thinkSeconds, p.targetX, static_cast<float>(p.rotateTaps), p.waitForCountdown ? 1.f : 0.f});
    }
    return out;
  };
  EXPECT_EQ(plans(3), plans(3));
  EXPECT_NE(plans(3), plans(4));
}

// ---- whole matches ------------------------------------------------------------------

TEST(AutoPlayer, TwoPlayersFinishAMatchTakingOnlyTheirOwnTurns) {
  AutoPlayerPair pair(Seeded(101), Seeded(202));
  TwoClientHarness& h = pair.h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return pair.BothEnded(); }, 900.0)) << "no result after 15 minutes of play";

  match::AnimalGenerator& a = h.gen(0);
  match::AnimalGenerator& b = h.gen(1);
  EXPECT_NE(a.gameWin, b.gameWin);
  EXPECT_EQ(a.score, b.score);
  ASSERT_GE(a.score, 1);
  // One plan per turn, and every turn ended in exactly one placement.
  EXPECT_EQ(pair.player(0).stats().turns + pair.player(1).stats().turns, a.score);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const AutoPlayerStats& st = pair.player(i).stats();
    EXPECT_EQ(pair.inputOutsideTurn(i), 0) << "input changed outside the player's own turn";
    EXPECT_EQ(st.retries, 0) << "a release over the stage sent no drop";
    EXPECT_GE(st.releases, st.turns - st.countdownTurns);
    if (st.turns > st.countdownTurns) {
      EXPECT_GT(pair.inputFrames(i), 0);
    }
  }
  // Every drop landed over the ground (the mouse rounds down to a tenth).
  const float half = AutoPlayerSettings{}.groundFraction * a.daiWidth();
  for (float x : a.gameInfoAnimalPos) {
    EXPECT_GE(x, a.daiPosX() - half - 0.1f - 1e-4f);
    EXPECT_LE(x, a.daiPosX() + half + 1e-4f);
  }
  // Both clients applied the same fixes to the same towers.
  EXPECT_EQ(pair.towers(0), pair.towers(1));
  EXPECT_EQ(static_cast<int>(pair.towers(0).size()), a.appliedFixCount());
}

// Plays until client `who` has placed `turns` animals of its own, recording each plan.
struct OwnTurn {
  TurnPlan plan;
  int number = 0;
  float x = 0, rotation = 0;
  double hungAt = 0, placedAt = 0;
};

std::vector<OwnTurn> PlayOwnTurns(AutoPlayerPair& pair, int who, int turns) {
  TwoClientHarness& h = pair.h;
  std::vector<OwnTurn> out;
  std::optional<OwnTurn> current;
  engine::GameObject* lastTop = nullptr;
  int placed = h.gen(who).placementCount();
  h.RunUntil(
      [&] {
        match::AnimalGenerator& g = h.gen(who);
        if (g.isGameEnded) return true;
        if (engine::GameObject* top = g.OwnTopAnimal(); top && top != lastTop) {
          lastTop = top;
          current = OwnTurn{};
          current->hungAt = h.now();
        }
        if (current)
          if (const TurnPlan* p = pair.player(who).currentPlan()) current->plan = *p;
        // The dropper's copy: its own placement comes one frame after its drop.
        if (g.placementCount() != placed) {
          placed = g.placementCount();
          if (current && !g.myTurn()) {
            current->number = g.gameInfoAnimalNum.back();
            current->x = g.gameInfoAnimalPos.back();
            current->rotation = g.gameInfoAnimalRotation.back();
            current->placedAt = h.now();
            out.push_back(*current);
            current.reset();
          }
        }
        return static_cast<int>(out.size()) >= turns;
      },
      600.0);
  return out;
}

float TemplateAngle(engine::Runtime& rt, int number) {
  const match::AnimalEntry* entry =
      match::RegisteredAnimalCatalogue(rt)->FindByTemplate(match::AnimalTemplateName(number));
  return entry ? entry->rz : 0.0f;
}

struct RotateCase {
  const char* name;
  int rotateMode;        // the "RotateModeSelect" preference: 1 tap control, 2 hold control
  float tolerancePerTap;  // degrees; holding is timed in frames
};

// Checks client `who`'s first own turn of a match in which every turn rotates.
void CheckRotatedTurn(const RotateCase& c, AutoPlayerPair& pair, int who, const OwnTurn& t) {
  SCOPED_TRACE(who == 0 ? "mouse" : "touch");
  ASSERT_GE(t.plan.rotateTaps, 1);
  const float expected = Normalize(TemplateAngle(pair.h.rt(who), t.number) - 45.0f * t.plan.rotateTaps);
  EXPECT_LE(match::testing::AngleDifference(t.rotation, expected), c.tolerancePerTap * t.plan.rotateTaps)
      << "placed at " << t.rotation << " after " << t.plan.rotateTaps << " turns";
  if (who == 0) {
    // The mouse drops at the tenth below the pointer.
    EXPECT_LE(t.x, t.plan.targetX + 1e-4f);
    EXPECT_GT(t.x, t.plan.targetX - 0.1f - 1e-4f);
  } else {
    EXPECT_NEAR(t.x, t.plan.targetX, 1e-3f);
  }
}

TEST(AutoPlayer, TurnsTheAnimalThroughTheRotateControlAndDropsWhereItAimed) {
  const RotateCase cases[] = {{"tap control", 1, 0.01f}, {"hold control", 2, 4.0f}};
  for (const RotateCase& c : cases) {
    SCOPED_TRACE(c.name);
    HarnessOptions o;
    o.prepare = [&c](engine::Runtime& rt, int) {
      core::keys::Write(core::StoresOf(rt), core::keys::RotateModeSelect, c.rotateMode);
    };
    // A plays with the mouse, B with touch. A first drop that falls ends the match before
    // B's turn; another match then gives B its turn.
    bool checked[2] = {false, false};
    for (uint64_t seed = 5; seed < 15 && !(checked[0] && checked[1]); ++seed) {
      AutoPlayerSettings s = Seeded(seed);
      s.rotateChance = 1.0f;
      s.countdownChance = 0.0f;
      AutoPlayerPair pair(s, s, o);
      ASSERT_TRUE(pair.h.StartMatch());
      for (int who = 0; who < 2; ++who) {
        const std::vector<OwnTurn> turns = PlayOwnTurns(pair, who, 1);
        if (turns.empty()) {
          ASSERT_TRUE(pair.h.gen(who).isGameEnded);
          continue;
        }
        CheckRotatedTurn(c, pair, who, turns[0]);
        checked[who] = true;
      }
    }
    EXPECT_TRUE(checked[0] && checked[1]);
  }
}

TEST(AutoPlayer, LeavesTheDropToTheCountdownWithoutTouchingAnything) {
  AutoPlayerSettings s = Seeded(9);
  s.countdownChance = 1.0f;
  AutoPlayerPair pair(s, s);
  ASSERT_TRUE(pair.h.StartMatch());
  const std::vector<OwnTurn> turns = PlayOwnTurns(pair, 0, 1);
  ASSERT_EQ(turns.size(), 1u);
  const OwnTurn& t = turns[0];
  EXPECT_TRUE(t.plan.waitForCountdown);
  EXPECT_EQ(pair.inputFrames(0), 0);
  EXPECT_EQ(pair.player(0).stats().releases, 0);
  // Dropped where it hung, once the 10 s ran out (counted from 0.2 s before it appeared).
  EXPECT_EQ(t.x, 0.0f);
  EXPECT_GE(t.placedAt - t.hungAt, 10.0 - 0.2 - 0.05);
  EXPECT_EQ(pair.player(0).stats().countdownTurns, 1);
}

TEST(AutoPlayer, DrawsFromItsOwnGeneratorNotTheMatchDraw) {
  // The runtime's generator is what the match draws animals from; the player must leave it
  // alone, or the animal sequence would depend on how the player played.
  AutoPlayerPair pair(Seeded(77), std::nullopt);
  TwoClientHarness& h = pair.h;
  ASSERT_TRUE(h.StartMatch());
  // The player plans in the frame after its animal is ready; take the generator before that.
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 20.0));
  ASSERT_EQ(pair.player(0).currentPlan(), nullptr);
  engine::Random before = h.rt(0).random();
  const int placed = h.gen(0).placementCount();
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).placementCount() != placed; }, 20.0));
  EXPECT_EQ(before.NextU32(), h.rt(0).random().NextU32());
  EXPECT_EQ(pair.player(0).stats().turns, 1);
}

TEST(AutoPlayer, StaysIdleThroughTheOpponentsTurn) {
  // Only B has a player; A's turn comes first and passes by the countdown. B must not touch
  // its input until A's animal is placed, fixed and B's own animal hangs.
  AutoPlayerSettings s = Seeded(3);
  s.countdownChance = 0.0f;
  AutoPlayerPair pair(std::nullopt, s);
  TwoClientHarness& h = pair.h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).placementCount() == 1; }, 20.0));
  EXPECT_EQ(pair.inputFrames(1), 0);
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).placementCount() == 2 || h.gen(1).isGameEnded; }, 30.0));
  EXPECT_GT(pair.inputFrames(1), 0);
  EXPECT_EQ(pair.inputOutsideTurn(1), 0);
  EXPECT_EQ(pair.player(1).stats().turns, 1);
}

}  // namespace
}  // namespace zt::headless::testing
