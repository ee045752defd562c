// Who lost a fall, with a stand-in match: the dropper's own fall, the other client's wait for
// the verdict and what ends that wait.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "engine/physics/rigidbody2d.h"
#include "match/controller/fall_verdict.h"
#include "tests/match/controller/manual_steps.h"
#include "tests/match/controller/pile_fixture.h"

namespace zt::match::testing {
namespace {

// Runs FallVerdict against a fake match whose delayed steps sit on a hand-run clock, with a
// physics object as the fallen animal. A fall or a loss report goes into the verdict, which ends
// the match at once or queues a step through After. RunUntil fires that step, and GameOverAction
// records the result with the clock time. The turn flag picks the role: false is the dropper, true
// the client that waits.
struct GameOver {
  double at;
  bool win;
};

class FakeMatch final : public FallVerdict::Host, public ManualSteps {
 public:
  bool MatchEnded() const override { return !overs.empty(); }
  void After(float seconds, std::function<void()> step) override { Queue(seconds, std::move(step)); }
  bool MatchStarted() const override { return started; }
  bool myTurn() const override { return turn; }
  int32_t Score() const override { return score; }
  void SendMyGameFailToOpponent() override { ++lossReports; }
  // Keeps the first result; from then on MatchEnded answers true.
  void GameOverAction(bool win, bool) override {
    if (overs.empty()) overs.push_back({now, win});
  }
  bool started = true, turn = false;
  int32_t score = 3;
  int lossReports = 0;
  std::vector<GameOver> overs;
};

class FallVerdictTest : public PileWorld {
 protected:
  void SetUp() override {
    PileWorld::SetUp();
    verdict.Attach(*rt);
    animal = PlaceNext(8, 0.0f);
    ASSERT_NE(animal, nullptr);
    // A falling speed of 5, so that a stopped body can be told from one that never moved.
    animal->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.0f, -5.0f});
  }
  FakeMatch match;
  FallVerdict verdict{match};
  engine::GameObject* animal = nullptr;
};

TEST_F(FallVerdictTest, TheDroppersOwnFallIsItsLossAtOnce) {
  verdict.OnAnimalFell(*animal);
  EXPECT_EQ(match.lossReports, 1);
  ASSERT_EQ(match.overs.size(), 1u);
  EXPECT_FALSE(match.overs[0].win);
  EXPECT_TRUE(core::QZCommonAction::Instance(*rt).successend);
  EXPECT_FALSE(verdict.waitingOpponentGameoverOrFixAction) << "the dropper never waits for a verdict";
}

TEST_F(FallVerdictTest, TheOtherClientStopsTheAnimalAndWinsAfterTwelveSilentSeconds) {
  match.turn = true;
  verdict.OnAnimalFell(*animal);
  EXPECT_EQ(animal->GetComponent<engine::Rigidbody2D>()->velocity().y, 0.0f);
  EXPECT_TRUE(verdict.waitingOpponentGameoverOrFixAction);
  EXPECT_EQ(match.lossReports, 0);
  verdict.OnAnimalFell(*animal);  // a second fall during the wait starts nothing new
  match.RunUntil(11.99);
  EXPECT_TRUE(match.overs.empty());
  match.RunUntil(12.01);
  ASSERT_EQ(match.overs.size(), 1u);
  EXPECT_TRUE(match.overs[0].win);
}

TEST_F(FallVerdictTest, TheFixANewPlacementOrTheLossReportEndTheWait) {
  match.turn = true;
  verdict.OnAnimalFell(*animal);
  // The clock cannot cancel a queued step, so the twelve-second step still runs before 13.0 and
  // has to notice that the wait was cleared.
  verdict.ClearVerdictWait();
  match.RunUntil(13.0);
  EXPECT_TRUE(match.overs.empty()) << "the fix said the fall did not happen";

  verdict.WaitingOpponentGameoverOrFixAction(match.score);
  // This wait opened at clock 13 with score 3, so its step comes due at 25. By then the score is 4
  // and the step must decide nothing.
  ++match.score;
  match.RunUntil(26.0);
  EXPECT_TRUE(match.overs.empty()) << "a placement since: the wait belonged to another pile";

  verdict.ClearVerdictWait();
  verdict.WaitingOpponentGameoverOrFixAction(match.score);
  core::QZMrxConfig::Instance(*rt).receiveOpponentFailDelay = 0.0f;
  verdict.ReceiveOpponentFail();
  ASSERT_EQ(match.overs.size(), 1u);
  EXPECT_NEAR(match.overs[0].at, 26.0, 1e-9) << "without a configured delay the report decides at once";
  EXPECT_TRUE(match.overs[0].win);
}

TEST_F(FallVerdictTest, NoFallCountsBeforeTheStart) {
  match.started = false;
  // With turn false, a fall after the start would both report the loss and end the match, so both
  // traces are checked.
  verdict.OnAnimalFell(*animal);
  EXPECT_TRUE(match.overs.empty());
  EXPECT_EQ(match.lossReports, 0);
}

TEST_F(FallVerdictTest, TheLossReportWaitsTheConfiguredDelay) {
  core::QZMrxConfig::Instance(*rt).receiveOpponentFailDelay = 1.5f;
  // No fall was seen and no wait is open: the report alone leads to the win.
  verdict.ReceiveOpponentFail();
  match.RunUntil(1.49);
  EXPECT_TRUE(match.overs.empty());
  match.RunUntil(1.51);
  ASSERT_EQ(match.overs.size(), 1u);
  EXPECT_TRUE(match.overs[0].win);
}

}  // namespace
}  // namespace zt::match::testing
