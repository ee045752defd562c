// Strict position synchronisation between the dropper and the receiver: when the receiver
// places and replays, what the snapshots and the fix carry, and what each side keeps.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/rigidbody2d.h"
#include "match/remote_calls.h"
#include "tests/match/drop_planner.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

// The parameter is the one-way delivery delay between the two clients, in seconds.
class StrictSyncTiming : public ::testing::TestWithParam<double> {};

TEST_P(StrictSyncTiming, ReceiverPlacesAtLPlusPointEightAndReplaysEachSnapshotOnSchedule) {
  const double L = GetParam();
  HarnessOptions o;
  o.delay = L;
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  AnimalGenerator& dropper = h.gen(0);
  AnimalGenerator& receiver = h.gen(1);

  ASSERT_TRUE(dropper.DropTopAnimalTouch(0.0f));
  const double droppedAt = h.now();  // handled by the dropper in this very frame
  // Tossed straight up, the dropper's animal stays in the air for a few snapshots whatever
  // animal it is, and lands back on the ground.
  double placedAt = -1.0;
  // With no delay the receiver can place the animal while this wait is still running, so both
  // waiting loops look for the placement and keep the first time seen.
  ASSERT_TRUE(h.RunUntil([&] {
    if (placedAt < 0.0 && receiver.score == 1) placedAt = h.now();
    return dropper.createdAnimalsRigidBody2D.size() == 1;
  }, 1.0));
  // Set on the dropper's side alone; the receiver learns of the toss through the snapshots.
  dropper.createdAnimalsRigidBody2D.back()->SetVelocity({0.0f, 8.0f});

  std::vector<double> replayedAt, sentAt;
  int lastSent = 0;
  ASSERT_TRUE(h.RunUntil(
      [&] {
        // The replay and send counters are polled once a frame, so each recorded time can be up to
        // a frame late.
        if (placedAt < 0.0 && receiver.score == 1) placedAt = h.now();
        while (static_cast<int>(replayedAt.size()) < receiver.sync().reflectAnimalStateCount) replayedAt.push_back(h.now());
        if (dropper.snapshotsSent() > lastSent) {
          lastSent = dropper.snapshotsSent();
          sentAt.push_back(h.now());
        }
        return receiver.appliedFixCount() == 1;
      },
      20.0));
  // Two frames, about 33 ms, cover the rounding of timers to whole frames and the polling above.
  const double slack = 2.0 * kFrame;
  ASSERT_GE(placedAt, 0.0);
  EXPECT_NEAR(placedAt - droppedAt, L + 0.8, slack);
  ASSERT_GE(sentAt.size(), 2u);
  // Sends are due at 0.8, 1.4, 2.0 s and so on after the drop, whatever the delay, since the
  // dropper does not wait for the receiver.
  for (size_t k = 0; k < sentAt.size(); ++k) EXPECT_NEAR(sentAt[k] - droppedAt, 0.8 + 0.6 * k, slack) << "send " << k;
  ASSERT_GE(replayedAt.size(), 2u);
  // Snapshot k is sent at 0.8 + 0.6k, arrives L later and is replayed 0.8 s after that. With L =
  // 0.1 the replays fall at 1.7, 2.3 and 2.9 s.
  for (size_t k = 0; k < replayedAt.size(); ++k)
    EXPECT_NEAR(replayedAt[k] - droppedAt, L + 1.6 + 0.6 * k, slack) << "snapshot " << k;
  // The dropper keeps none of its own snapshots; the receiver kept every one sent before the fix.
  EXPECT_TRUE(dropper.sync().fieldAnimalsStateList.empty());
  EXPECT_EQ(dropper.sync().reflectAnimalStateCount, 0);
}

// The lambda turns each delay into a test name, because a name may not contain the decimal point.
INSTANTIATE_TEST_SUITE_P(Delays, StrictSyncTiming, ::testing::Values(0.0, 0.1),
                         [](const auto& param) { return param.param == 0.0 ? "Instant" : "Delay100ms"; });

TEST(StrictSync, FiveAnimalsGiveFiveElementArraysIndexedZeroToFour) {
  TwoClientHarness h;
  // Recording starts before the match so that no call is missed. Each recorder holds what its
  // client receives, so atB shows what A sent.
  RpcRecorder& atB = h.Record(1);
  RpcRecorder& atA = h.Record(0);
  ASSERT_TRUE(h.StartMatch());
  DropPlanner planners[2] = {DropPlanner(h.rt(0)), DropPlanner(h.rt(1))};
  for (int turn = 0; turn < 5; ++turn) {
    // The turns alternate 0, 1, 0, 1, 0, so client 0 makes the fifth drop and client 1 receives
    // its messages.
    const int who = turn % 2;
    ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(who); }, 30.0))
        << "turn " << turn + 1 << (h.gen(who).isGameEnded ? ": the pile fell" : "");
    const DropChoice c = planners[who].Plan(h.gen(who));
    // The planned x belongs to the planned rotation, so the taps have to be finished before the
    // drop.
    h.RotateTaps(who, c.taps);
    ASSERT_TRUE(h.gen(who).DropTopAnimalTouch(c.x));
  }
  // Both clients must have applied five fixes, one for each drop; otherwise the last recorded fix
  // could belong to an earlier turn.
  ASSERT_TRUE(h.WaitForFix(5, 30.0)) << h.gen(0).appliedFixCount() << " " << h.gen(1).appliedFixCount() << " ended " << h.gen(0).isGameEnded << h.gen(1).isGameEnded << " score " << h.gen(0).score;
  // The fifth drop was the master's: the joiner received its snapshots and its fix.
  const auto fixes = atB.Named(rpc::kFixAnimalPositions);
  ASSERT_FALSE(fixes.empty());
  const auto fix = DecodeFix(fixes.back()->args, h.rt(1).log());
  ASSERT_TRUE(fix.has_value());
  const std::vector<int32_t> indices = {0, 1, 2, 3, 4};
  // The fix lists the whole pile in order of placement, not just the animal dropped last.
  EXPECT_EQ(fix->animalNum, indices);
  EXPECT_EQ(fix->posX.size(), 5u);
  EXPECT_EQ(fix->posY.size(), 5u);
  EXPECT_EQ(fix->rotationZ.size(), 5u);
  const auto snapshots = atB.Named(rpc::kReceiveAnimalPosAndVeloOthers);
  ASSERT_FALSE(snapshots.empty());
  const auto last = DecodeMotionSnapshot(snapshots.back()->args, h.rt(1).log());
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->animalNum, indices);
  EXPECT_EQ(last->velocity.size(), 5u);
  EXPECT_EQ(last->angularVelocity.size(), 5u);
  // And the fix holds what both piles now show.
  const Tower tower = h.TowerOf(1);
  ASSERT_EQ(tower.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    // Compared to float precision and not within a tolerance, since the fix sets the positions
    // outright instead of steering towards them.
    EXPECT_FLOAT_EQ(tower[k].x, fix->posX[k]);
    EXPECT_FLOAT_EQ(tower[k].y, fix->posY[k]);
  }
  EXPECT_FALSE(atA.Named(rpc::kFixAnimalPositions).empty()) << "the joiner's fixes reach the master too";
}

TEST(StrictSync, AFixBeforeAnyReplayJumpsToTheFixedPositions) {
  HarnessOptions o;
  o.delay = 0.1;
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.PlayTurn(0, -1.0f));
  AnimalGenerator& receiver = h.gen(1);
  // By the schedule tested above, placement comes at L + 0.8 s and the first replay at L + 1.6 s,
  // which leaves a gap in which a fix can arrive first.
  ASSERT_TRUE(h.RunUntil([&] { return receiver.score == 1; }, 3.0));
  ASSERT_EQ(receiver.sync().reflectAnimalStateCount, 0);
  // The flag is raised while the receiver is still waiting for a fix, and handling the fix must
  // lower it.
  ASSERT_TRUE(receiver.sync().doFixPosActionOpponent);
  // A fix that overtakes the first replay, as from a dropper whose pile was already still.
  AnimalPoseArrays fix;
  fix.animalNum = {0};
  fix.posX = {-0.5f};
  fix.posY = {0.5f};
  fix.rotationZ = {30.0f};
  // Handed to the receiver directly, so it skips the 0.1 s delivery delay and the dropper's own
  // schedule.
  ASSERT_TRUE(DispatchRemoteCall(receiver, rpc::kFixAnimalPositions, EncodeFix(fix), h.rt(1).log()));
  EXPECT_FALSE(receiver.sync().doFixPosActionOpponent);
  // The message is accepted at once, but the jump to the fixed pose may come some frames later.
  ASSERT_TRUE(h.RunUntil([&] { return receiver.appliedFixCount() == 1; }, 1.0));
  EXPECT_EQ(receiver.sync().reflectAnimalStateCount, 0) << "the replay chain ended without a step";
  const Tower tower = h.TowerOf(1);
  EXPECT_FLOAT_EQ(tower[0].x, -0.5f);
  EXPECT_FLOAT_EQ(tower[0].y, 0.5f);
  EXPECT_NEAR(tower[0].rotation, 30.0f, 1e-3f);
  EXPECT_TRUE(receiver.positionChecked);
}

TEST(StrictSync, EveryTurnStartResetsTheSynchronisationState) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.PlayTurn(0, 0.0f));
  AnimalGenerator& receiver = h.gen(1);
  // Waits for a first replay, so that there is a kept snapshot and a count above zero for the next
  // turn to clear.
  ASSERT_TRUE(h.RunUntil([&] { return receiver.sync().reflectAnimalStateCount > 0; }, 5.0));
  EXPECT_FALSE(receiver.sync().fieldAnimalsStateList.empty());
  // The start of turn 2 does the reset. Snapshots left over from turn 1 would otherwise be
  // replayed onto the next animal.
  ASSERT_TRUE(h.RunUntil([&] { return receiver.turnCount == 2; }, 20.0));
  EXPECT_TRUE(receiver.sync().fieldAnimalsStateList.empty());
  EXPECT_EQ(receiver.sync().reflectAnimalStateCount, 0);
  EXPECT_FALSE(receiver.sync().doFixPosActionOpponent);
  // The dropper's sending must have stopped too, or it would go on describing a turn that is over.
  EXPECT_FALSE(h.gen(0).sync().doSendingMovingAnimalState);
  EXPECT_FALSE(receiver.waitingOpponentGameoverOrFixAction);
  EXPECT_FALSE(receiver.placement().calledFixAnimalPositions);
}

TEST(StrictSync, SnapshotsOutsideADropAreNotKept) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  AnimalGenerator& g = h.gen(1);
  // Set to a value other than zero, so that the reset caused by the incoming call can be seen.
  g.watchdogs().aiteTurnDurationDelta = 5.0f;
  AnimalMotionArrays s;
  s.animalNum = {};
  // No animal has been dropped yet, so the receiver has nothing to replay and must discard the
  // snapshot while still noting that it came.
  ASSERT_TRUE(DispatchRemoteCall(g, rpc::kReceiveAnimalPosAndVeloOthers, EncodeMotionSnapshot(s), h.rt(1).log()));
  EXPECT_TRUE(g.sync().fieldAnimalsStateList.empty());
  EXPECT_EQ(g.watchdogs().aiteTurnDurationDelta, 0.0f) << "still proof the other client is there";
}

}  // namespace
}  // namespace zt::match::testing
