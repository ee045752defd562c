// Strict synchronisation on its own: a host with a hand-run clock stands in for the match,
// so the send and replay chains are followed step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/physics/rigidbody2d.h"
#include "match/controller/strict_sync.h"
#include "tests/match/controller/manual_steps.h"
#include "tests/match/controller/pile_fixture.h"

namespace zt::match::testing {
namespace {

// Follows the two step chains of StrictSync on a clock moved by hand, over a real pile. On the
// dropper's side, StartSending begins a chain that hands snapshots to the host at a fixed period.
// On the receiver's side, AcceptSnapshots opens the intake, Intake stores what arrives, and
// StartReplay begins the chain that puts the stored snapshots on the pile. Each chain belongs to
// the turn it was started in, so a test can cut it by changing host.turn between two RunUntil
// calls.
class ClockHost final : public StrictSync::Host, public ManualSteps {
 public:
  bool MatchEnded() const override { return ended; }
  int32_t TurnCount() const override { return turn; }
  void After(float seconds, std::function<void()> step) override { Queue(seconds, std::move(step)); }
  void SendSnapshot(const AnimalMotionArrays& s) override { sent.push_back({now, s}); }

  // Runs every step due up to `until`, in time order.
  struct Sent {
    double at;
    AnimalMotionArrays snapshot;
  };
  bool ended = false;
  int32_t turn = 1;
  std::vector<Sent> sent;
};

class StrictSyncPart : public PileWorld {
 protected:
  // A snapshot of one animal, number 0, the first one placed. Each array has one entry because
  // they are read in parallel; x and vy vary so that two snapshots can be told apart.
  AnimalMotionArrays SnapshotAt(float x, float vy) {
    AnimalMotionArrays s;
    s.animalNum = {0};
    s.posX = {x};
    s.posY = {0.4f};
    s.rotationZ = {15.0f};
    s.velocity = {{0.0f, vy}};
    s.angularVelocity = {5.0f};
    return s;
  }
  ClockHost host;
  StrictSync sync{host, pile};
};

TEST_F(StrictSyncPart, TheDropperSendsFromOneDelayAfterTheDropEveryCheckPeriod) {
  // Five animals from x = -2 to 2, so the snapshot must list several numbers in the order of
  // placement.
  for (int k = 0; k < 5; ++k) PlaceNext(8, -2.0f + static_cast<float>(k));
  sync.StartSending();
  host.RunUntil(0.79);
  EXPECT_TRUE(host.sent.empty());
  // Just past the third send: 0.8, then 0.8 + 0.6 = 1.4, then 2.0. The next would come at 2.6.
  host.RunUntil(2.05);
  ASSERT_EQ(host.sent.size(), 3u);
  EXPECT_NEAR(host.sent[0].at, 0.8, 1e-6);
  EXPECT_NEAR(host.sent[1].at, 1.4, 1e-6);
  EXPECT_NEAR(host.sent[2].at, 2.0, 1e-6);
  const AnimalMotionArrays& s = host.sent[0].snapshot;
  EXPECT_EQ(s.animalNum, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(s.posX.size(), 5u);
  EXPECT_EQ(s.velocity.size(), 5u);
  EXPECT_EQ(s.angularVelocity.size(), 5u);
  EXPECT_EQ(sync.snapshotsSent(), 3);

  sync.StopSending();
  host.RunUntil(5.0);
  EXPECT_EQ(host.sent.size(), 3u) << "the fix stops the stream";
}

TEST_F(StrictSyncPart, ASendChainOfAnEarlierTurnOrAnEndedMatchStops) {
  PlaceNext(8, 0.0f);
  sync.StartSending();
  host.RunUntil(1.0);
  ASSERT_EQ(host.sent.size(), 1u);
  // The next step, due at 1.4, was queued in turn 1 and now finds turn 2.
  host.turn = 2;
  host.RunUntil(3.0);
  EXPECT_EQ(host.sent.size(), 1u) << "a new turn ends the old chain";
  host.turn = 2;
  // This chain belongs to the current turn, so only the ended match can keep it from sending at
  // 3.8.
  sync.StartSending();
  host.ended = true;
  host.RunUntil(6.0);
  EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(StrictSyncPart, OnlyTheReceiverOfTheCurrentDropKeepsSnapshots) {
  EXPECT_FALSE(sync.Intake(SnapshotAt(0.0f, 0.0f))) << "the sender's own snapshot, or one before the drop";
  EXPECT_TRUE(sync.fieldAnimalsStateList.empty());
  sync.AcceptSnapshots();
  EXPECT_TRUE(sync.Intake(SnapshotAt(0.0f, 0.0f)));
  sync.EndReplay();
  EXPECT_FALSE(sync.Intake(SnapshotAt(0.0f, 0.0f))) << "after the fix";
  // Closing the intake does not discard what was stored before.
  EXPECT_EQ(sync.fieldAnimalsStateList.size(), 1u);
}

TEST_F(StrictSyncPart, TheReceiverReplaysEachSnapshotOnceInOrderAndWaitsForLateOnes) {
  engine::GameObject* a = PlaceNext(8, 0.0f);
  auto* body = a->GetComponent<engine::Rigidbody2D>();
  sync.AcceptSnapshots();
  sync.StartReplay();
  // The steps at 0.8 and 1.4 find nothing to show, yet the chain goes on and looks again at 2.0.
  host.RunUntil(1.5);
  EXPECT_EQ(sync.reflectAnimalStateCount, 0) << "nothing received yet: the chain waits";
  sync.Intake(SnapshotAt(0.3f, -1.0f));
  // Both snapshots are waiting at once, but the replay still shows one per step: the first at 2.0,
  // the second at 2.6.
  sync.Intake(SnapshotAt(0.6f, -2.0f));
  host.RunUntil(2.05);  // the waiting step at 1.4 + 0.6
  EXPECT_EQ(sync.reflectAnimalStateCount, 1);
  EXPECT_FLOAT_EQ(a->transform().position().x, 0.3f);
  EXPECT_FLOAT_EQ(body->velocity().y, -1.0f);
  EXPECT_FLOAT_EQ(body->angularVelocity(), 5.0f);
  host.RunUntil(2.65);
  EXPECT_EQ(sync.reflectAnimalStateCount, 2);
  EXPECT_FLOAT_EQ(a->transform().position().x, 0.6f);
  host.RunUntil(10.0);
  EXPECT_EQ(sync.reflectAnimalStateCount, 2) << "every snapshot shown: the chain ends";
  // An empty queue shows that the chain does not keep queuing itself after the last snapshot.
  EXPECT_TRUE(host.pending.empty());
}

TEST_F(StrictSyncPart, TheFixOrANewTurnEndsTheReplay) {
  PlaceNext(8, 0.0f);
  sync.AcceptSnapshots();
  sync.Intake(SnapshotAt(0.3f, 0.0f));
  sync.StartReplay();
  // A snapshot is stored and the first step is due at 0.8, so only the end of the replay can leave
  // the count at 0.
  sync.EndReplay();
  host.RunUntil(3.0);
  EXPECT_EQ(sync.reflectAnimalStateCount, 0) << "a fix before the first step";

  sync.AcceptSnapshots();
  sync.StartReplay();
  // Changed before the new chain's first step at 3.8, which was queued in turn 1.
  host.turn = 2;
  host.RunUntil(6.0);
  EXPECT_EQ(sync.reflectAnimalStateCount, 0) << "a step of an earlier turn";
}

TEST_F(StrictSyncPart, ResetForgetsEverything) {
  sync.AcceptSnapshots();
  sync.Intake(SnapshotAt(0.3f, 0.0f));
  // Set by hand so that Reset has a count to clear without a replay having run.
  sync.reflectAnimalStateCount = 1;
  sync.StartSending();
  sync.Reset();
  EXPECT_TRUE(sync.fieldAnimalsStateList.empty());
  EXPECT_EQ(sync.reflectAnimalStateCount, 0);
  EXPECT_FALSE(sync.doFixPosActionOpponent);
  EXPECT_FALSE(sync.doSendingMovingAnimalState);
  // The step queued by StartSending may still come due after Reset; with the sending flag cleared
  // it must send nothing.
  host.RunUntil(3.0);
  EXPECT_TRUE(host.sent.empty());
}

}  // namespace
}  // namespace zt::match::testing
