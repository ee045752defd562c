// Where a fall leads: the dropper's own fall is its loss and the other's win; a fall seen
// only on the receiver waits for the dropper's verdict, which the fix overrules.
#include <gtest/gtest.h>

#include "core/config/qz_common_action.h"
#include "match/remote_calls.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

TEST(Falls, TheDroppersOwnFallIsItsLossAndTheOthersWin) {
  TwoClientHarness h;
  RpcRecorder& atB = h.Record(1);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  // Past the ground's edge: it goes into the water.
  ASSERT_TRUE(h.gen(0).DropTopAnimalTouch(h.gen(0).DragMinX()));
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded && h.gen(1).isGameEnded; }, 10.0));
  EXPECT_FALSE(h.gen(0).gameWin);
  EXPECT_TRUE(h.gen(1).gameWin);
  EXPECT_EQ(atB.Named(rpc::kReceiveOpponentFail).size(), 1u);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(core::QZCommonAction::Instance(h.rt(i)).successend);
  // The room is closed and both leave it shortly after.
  h.Advance(0.5);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(h.photon(i).room()->IsConnected()) << i;
}

// Pushes the receiver's copy of the first animal into the water once it has placed it.
void SinkOnReceiver(TwoClientHarness& h) {
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).score == 1; }, 5.0));
  auto animal = h.gen(1).createdAnimals.front().lock();
  animal->GetComponent<engine::Rigidbody2D>()->SetPosition({4.0f, -7.0f});
  h.Tick();
  ASSERT_TRUE(h.gen(1).waitingOpponentGameoverOrFixAction);
  ASSERT_FALSE(h.gen(1).isGameEnded) << "the receiver never declares a fall itself";
}

TEST(Falls, AFallOnlyOnTheReceiverIsOverruledByTheDroppersFix) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.PlayTurn(0, 0.0f));
  ASSERT_NO_FATAL_FAILURE(SinkOnReceiver(h));
  ASSERT_TRUE(h.WaitForFix(1, 10.0));
  EXPECT_FALSE(h.gen(1).waitingOpponentGameoverOrFixAction);
  EXPECT_TRUE(TwoClientHarness::SameTower(h.TowerOf(0), h.TowerOf(1), 1e-3f)) << "the animal is back on the pile";
  // Play goes on: the receiver's turn begins and nobody has won.
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(1); }, 10.0));
  h.Advance(13.0);
  EXPECT_FALSE(h.gen(0).isGameEnded);
  EXPECT_FALSE(h.gen(1).isGameEnded);
}

TEST(Falls, AVerdictThatNeverComesWinsAfterTwelveSeconds) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.PlayTurn(0, 0.0f));
  // The dropper goes silent before it can send anything more.
  h.Tick();
  h.Freeze(0);
  ASSERT_NO_FATAL_FAILURE(SinkOnReceiver(h));
  const double fellAt = h.now();
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).isGameEnded; }, 15.0));
  EXPECT_NEAR(h.now() - fellAt, 12.0, 0.1);
  EXPECT_TRUE(h.gen(1).gameWin);
}

TEST(Falls, AFallReportAfterTheEndChangesNothing) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  h.gen(0).GameOverAction(true, true);
  ASSERT_TRUE(DispatchRemoteCall(h.gen(0), rpc::kReceiveOpponentFail, {}, h.rt(0).log()));
  h.Advance(1.0);
  EXPECT_TRUE(h.gen(0).gameWin);
  h.gen(0).GameOverAction(false, true);
  EXPECT_TRUE(h.gen(0).gameWin) << "the game over runs once";
}

}  // namespace
}  // namespace zt::match::testing
