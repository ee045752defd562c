// The start of a match: who moves first, what the start message sets on both clients, and
// the watchdogs that restart a match whose first or second turn never comes.
#include <gtest/gtest.h>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/ui/label.h"
#include "match/animals/animal_draw.h"
#include "match/animals/animal_names.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

TEST(MatchStart, MasterMovesFirstAndTheJoinerWaits) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  EXPECT_TRUE(h.gen(0).isSente);
  EXPECT_FALSE(h.gen(1).isSente);
  EXPECT_TRUE(h.photon(0).myTurn);
  EXPECT_FALSE(h.photon(1).myTurn);
  EXPECT_EQ(h.WaitForAnyTurn(8.0), 0);
  EXPECT_EQ(h.gen(0).turnCount, 1);
  EXPECT_EQ(h.gen(1).turnCount, 1);
  EXPECT_EQ(h.gen(1).OwnTopAnimal(), nullptr) << "the joiner never hangs on the first turn";
  // The joiner sees the master's hanging animal through the room service.
  EXPECT_NE(h.gen(1).HangingAnimal(), nullptr);
}

TEST(MatchStart, TheTurnLabelsAndTheAnimalNameReachBothClients) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_EQ(h.WaitForAnyTurn(8.0), 0);
  auto text = [&](int i, std::string_view name) {
    return h.rt(i).FindIncludingInactive(name)->GetComponent<engine::Label>()->text;
  };
  EXPECT_EQ(text(0, scene_names::kTurnLabel), "Your turn");
  EXPECT_EQ(text(1, scene_names::kTurnLabel), "Opponent's turn");
  const std::string templateName = AnimalTemplateName(h.gen(0).animalNum);
  const std::string expected(DisplayNameForTemplate(templateName, core::MRXLanguage::English));
  h.Advance(0.2);
  EXPECT_EQ(text(0, scene_names::kAnimalNameText), expected);
  EXPECT_EQ(text(1, scene_names::kAnimalNameText), expected);
}

TEST(MatchStart, StartMessageSetsBothClientsFromTheRoomCreator) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int index) {
    // Only the room's creator publishes its synchronisation timing.
    if (index == 0) {
      core::QZMrxConfig::Instance(rt).strictModeDelayTime = 0.5f;
      core::QZMrxConfig::Instance(rt).strictModeCheckDuration = 0.4f;
    }
  };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    AnimalGenerator& g = h.gen(i);
    EXPECT_TRUE(g.calledStartGameAction);
    EXPECT_FLOAT_EQ(g.sync().strictModeDelayTime, 0.5f);
    EXPECT_FLOAT_EQ(g.sync().strictModeCheckDuration, 0.4f);
    EXPECT_EQ(keys::Read(core::StoresOf(h.rt(i)), keys::PlayingNow2), 1);
    EXPECT_EQ(keys::Read(core::StoresOf(h.rt(i)), keys::PlayCount), 1);
    // Both publish the current numbering: names come by template, not legacy numbers.
    EXPECT_EQ(g.animalPublishVersionOpponent, 4);
    EXPECT_FALSE(g.aitePreviousAnimalVersion);
    platform::RoomService* room = h.photon(i).room();
    EXPECT_FALSE(room->IsOpen());
    EXPECT_FALSE(room->IsVisible());
  }
}

TEST(MatchStart, ARepeatedStartMessageChangesNothing) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_EQ(h.WaitForAnyTurn(8.0), 0);
  const int playCount = keys::Read(core::StoresOf(h.rt(1)), keys::PlayCount);
  // A second start arriving mid-match, as a faulty master would send it.
  h.gen(0).SendStartGameAction("again", 90, 50, 4);
  h.Advance(1.0);
  EXPECT_EQ(keys::Read(core::StoresOf(h.rt(1)), keys::PlayCount), playCount);
  EXPECT_EQ(h.gen(1).turnCount, 1);
}

TEST(MatchStart, NoFirstTurnTenSecondsAfterTheStartRestartsTheScene) {
  TwoClientHarness h;
  h.rt(0).LoadSceneNow(scene_names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return h.photon(0).room()->InRoom(); }, 3.0));
  h.rt(1).LoadSceneNow(scene_names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).calledStartGameAction && h.gen(1).calledStartGameAction; }, 3.0));
  // The joiner stops answering: its opening never tells the master it is ready.
  h.Freeze(1);
  const engine::ObjectRef first = h.gen(0).gameObject().weak();
  const double start = h.now();
  ASSERT_TRUE(h.RunUntil([&] { return first.expired() && h.FindGen(0); }, 12.0)) << "the scene was never reloaded";
  EXPECT_NEAR(h.now() - start, 10.2, 0.1);
  EXPECT_EQ(keys::Read(core::StoresOf(h.rt(0)), keys::PlayingNow2), 0);
  EXPECT_FALSE(h.gen(0).calledStartGameAction) << "a fresh controller searches again";
}

TEST(MatchStart, NoSecondTurnThirtySecondsInRestartsTheMaster) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.PlayTurn(0, 0.0f));
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).score == 1; }, 2.0));
  // The joiner goes silent before it hangs its animal. The silence watchdog would hand the
  // master a win at 19 s; holding its counter down leaves this watchdog alone in the test.
  h.Freeze(1);
  const engine::ObjectRef first = h.gen(0).gameObject().weak();
  ASSERT_TRUE(h.RunUntil(
      [&] {
        if (AnimalGenerator* g = h.FindGen(0); g && !first.expired()) g->watchdogs().aiteTurnDurationDelta = 0.0f;
        return first.expired() && h.FindGen(0);
      },
      40.0));
  EXPECT_GT(h.now(), 30.0);
  EXPECT_EQ(keys::Read(core::StoresOf(h.rt(0)), keys::PlayingNow2), 0);
}

}  // namespace
}  // namespace zt::match::testing
