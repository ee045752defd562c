// Placement, the settle check and the fix with a stand-in match: when each side places, when
// the fix goes out and when it is applied.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/physics/rigidbody2d.h"
#include "match/controller/drop_control.h"
#include "match/controller/fall_verdict.h"
#include "match/controller/match_display.h"
#include "match/controller/pile_placement.h"
#include "match/controller/strict_sync.h"
#include "match/match_tags.h"
#include "tests/match/controller/manual_steps.h"
#include "tests/match/controller/quiet_drop_host.h"
#include "tests/match/controller/pile_fixture.h"

namespace zt::match::testing {
namespace {

class FakeMatch final : public PilePlacement::Host,
                        public QuietDropHost,
                        public StrictSync::Host,
                        public FallVerdict::Host,
                        public ManualSteps {
 public:
  bool MatchEnded() const override { return ended; }
  void After(float seconds, std::function<void()> step) override { Queue(seconds, std::move(step)); }
  bool myTurn() const override { return turn; }
  void SetMyTurn(bool on) override { turn = on; }
  void NextFrame(std::function<void()> step) override { nextFrame.push_back(std::move(step)); }
  engine::GameObject* HangingAnimal() const override { return nullptr; }
  MirroredObjects* Mirror() const override { return nullptr; }
  float publishPositionyUsingRay() override { return 1.0f; }
  int32_t Score() const override { return score; }
  void DropArrived() override { ++dropsHeard; }
  void PlayDropSound() override {}
  void CountPlacement() override { ++score; }
  void SendFix(const AnimalPoseArrays& fix) override { fixes.push_back(fix); }
  void BeginOwnTurn() override { ++turnsBegun; }
  bool DropInProgress() const override { return false; }
  int32_t TurnCount() const override { return 1; }
  void SendSnapshot(const AnimalMotionArrays&) override {}
  bool MatchStarted() const override { return true; }
  void SendMyGameFailToOpponent() override {}
  void GameOverAction(bool, bool) override {}

  void RunNextFrame() {
    // The list is moved out before it runs: a step that calls NextFrame would otherwise grow the
    // vector being looped over. Its new step waits for the next call instead.
    auto steps = std::move(nextFrame);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    nextFrame.clear();
    for (auto& s : steps) s();
  }

  bool ended = false, turn = true;
  int32_t score = 0;
  int dropsHeard = 0, turnsBegun = 0;
  std::vector<std::function<void()>> nextFrame;
  std::vector<AnimalPoseArrays> fixes;
};

class PilePlacementTest : public PileWorld {
 protected:
  void SetUp() override {
    // Must come first: it creates the runtime that the three parts attach to.
    PileWorld::SetUp();
    drop.Attach(*rt);
    verdict.Attach(*rt);
    placement.Attach(*rt);
  }
  void Drop(float x = 0.0f) { placement.CreateAnimal2({x, 0.5f, 0.0f}, QuaternionFromZ(0.0f), 8); }
  // Puts every placed body at rest, as a settled pile.
  void Settle() {
    // The bodies are stopped directly and physics is not ticked afterwards, so the pile still
    // counts as resting when the check looks.
    for (const PlacedAnimal& p : pile.Placed()) StopBody(*p.body);
  }

  FakeMatch match;
  MatchDisplay display;
  // Each part is built from members declared above it, placement from nearly all of them, so it
  // has to stay last.
  StrictSync sync{match, pile};
  DropControl drop{match, display};
  FallVerdict verdict{match};
  PilePlacement placement{match, pile, sync, drop, verdict};
};

TEST_F(PilePlacementTest, TheDropperPlacesInTheNextFrameAndStreamsItsPile) {
  Drop(0.3f);
  EXPECT_TRUE(placement.waitingDelayCreateAnimal);
  // Streaming is switched on by the drop itself, one frame before the animal is in the pile.
  EXPECT_TRUE(sync.doSendingMovingAnimalState);
  EXPECT_EQ(match.dropsHeard, 1);
  EXPECT_TRUE(pile.createdAnimals.empty());
  match.RunNextFrame();
  ASSERT_EQ(pile.createdAnimals.size(), 1u);
  EXPECT_FALSE(match.turn) << "the turn passes at the placement";
  EXPECT_EQ(match.score, 1);
  // The new placement makes the pile unchecked again until a fix is applied.
  EXPECT_FALSE(placement.positionChecked);
  EXPECT_FALSE(placement.waitingDelayCreateAnimal);
  EXPECT_TRUE(placement.isDoCheckAnimalsIsMoving);
}

TEST_F(PilePlacementTest, TheReceiverShowsAPreviewAndPlacesOneDelayLater) {
  // Without the turn this client is the receiver, which takes the drop as the other player's.
  match.turn = false;
  Drop();
  EXPECT_NE(rt->FindWithTag(tags::kTopAnimalSub), nullptr);
  EXPECT_TRUE(sync.doFixPosActionOpponent);
  match.RunUntil(0.79);
  EXPECT_TRUE(pile.createdAnimals.empty());
  match.RunUntil(0.81);
  ASSERT_EQ(pile.createdAnimals.size(), 1u);
  EXPECT_TRUE(match.turn) << "the receiver's turn comes with the placement";
  // The preview is looked up only after one frame has run, as its removal shows after a tick.
  rt->Tick(1.0f / 60.0f);
  EXPECT_EQ(rt->FindWithTag(tags::kTopAnimalSub), nullptr) << "the preview was only a picture";
}

TEST_F(PilePlacementTest, TheSettleCheckRunsEveryPointEightSecondsAndTheDropperSendsOneFix) {
  Drop();
  match.RunNextFrame();
  Settle();
  // 48 frames of 1/60 s add up to 0.8 s, which is not yet past the period; the 49th frame triggers
  // the check.
  for (int f = 0; f < 48; ++f) placement.SettleCheckStep(1.0f / 60.0f);
  EXPECT_TRUE(match.fixes.empty()) << "not past 0.8 s";
  placement.SettleCheckStep(1.0f / 60.0f);
  ASSERT_EQ(match.fixes.size(), 1u);
  EXPECT_EQ(match.fixes[0].posX.size(), 1u);
  EXPECT_FALSE(sync.doSendingMovingAnimalState);
  // Two more seconds cover at least two further checks on a resting pile, and none of them sends
  // again.
  for (int f = 0; f < 120; ++f) placement.SettleCheckStep(1.0f / 60.0f);
  EXPECT_EQ(match.fixes.size(), 1u) << "one fix per turn";
  // Without this call the second fix would be held back like the ones above.
  placement.TurnBegan();
  placement.CallFixAnimalPositions();
  EXPECT_EQ(match.fixes.size(), 2u);
}

TEST_F(PilePlacementTest, TheFixIsAppliedOneDelayAfterItArrivesUnlessTheMatchEnded) {
  Drop();
  match.RunNextFrame();
  // Starting from the current poses gives arrays of the right length; then one x is moved from 0
  // to 0.7 so that the fix can be seen.
  AnimalPoseArrays fix = pile.CurrentPoses();
  fix.posX[0] = 0.7f;
  placement.FixAnimalPositions(fix);
  match.RunUntil(0.79);
  EXPECT_FALSE(placement.positionChecked);
  match.RunUntil(0.81);
  EXPECT_TRUE(placement.positionChecked);
  EXPECT_FLOAT_EQ(pile.createdAnimals[0].lock()->transform().position().x, 0.7f);

  // Cleared by hand, so that a second fix, if applied, would show.
  placement.positionChecked = false;
  placement.FixAnimalPositions(fix);
  // The fix arrived at 0.81 and is due near 1.61, so the match ends while it is waiting.
  match.ended = true;
  match.RunUntil(2.0);
  EXPECT_FALSE(placement.positionChecked);
}

TEST_F(PilePlacementTest, TheReceiverBeginsItsTurnOnlyAfterTheFix) {
  match.turn = false;
  Drop();
  match.RunUntil(0.81);
  Settle();
  // Called directly, without waiting for the 0.8 s period of SettleCheckStep.
  placement.checkAnimalsIsMoving();
  EXPECT_EQ(match.turnsBegun, 0) << "the fix is still on its way";
  placement.positionChecked = true;
  placement.checkAnimalsIsMoving();
  EXPECT_EQ(match.turnsBegun, 1);
}

}  // namespace
}  // namespace zt::match::testing
