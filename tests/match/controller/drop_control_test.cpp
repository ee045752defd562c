// Drop control on a bare world with a stand-in match: the 0.7 s gate, what refuses a drop,
// where each kind of drop lands, the lift out of an overlap, the countdown and the probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "match/controller/drop_control.h"
#include "match/controller/match_display.h"
#include "tests/match/controller/manual_steps.h"
#include "tests/match/controller/pile_fixture.h"

namespace zt::match::testing {
namespace {

struct Drop {
  float x, y, rotationZ;
};

// Answers the questions the drop control asks of the match and records what it sends back. The
// flags start in the state that permits a drop, so a test changes just the one it is about.
// Delayed steps run when RunUntil moves the manual clock; the world has its own time.
class FakeMatch final : public DropControl::Host, public ManualSteps {
 public:
  bool MatchEnded() const override { return ended; }
  bool myTurn() const override { return turn; }
  bool isAnimalIsStopped() const override { return atRest; }
  bool FixApplied() const override { return fixApplied; }
  bool DropInProgress() const override { return dropInProgress; }
  bool ChangeRunning() const override { return changing; }
  // The drag range is fixed at -1.2 to 1.2, the limits the clamping tests expect.
  float DragMinX() const override { return -1.2f; }
  float DragMaxX() const override { return 1.2f; }
  float publishPositionyUsingRay() override { return 1.0f; }
  MirroredObjects* Mirror() const override { return nullptr; }
  void After(float seconds, std::function<void()> step) override { Queue(seconds, std::move(step)); }
  void AnimalHung(const std::string& templateName) override { hung.push_back(templateName); }
  void SendDrop(float x, float y, float rotationZ) override { drops.push_back({x, y, rotationZ}); }
  void CheckCamera() override { ++cameraChecks; }

  bool ended = false, turn = true, atRest = true, fixApplied = true, dropInProgress = false, changing = false;
  int cameraChecks = 0;
  std::vector<std::string> hung;
  std::vector<Drop> drops;
};

// The match and the display are declared before the drop control because its constructor takes
// both, and Attach waits until the base has set up the world.
class DropControlTest : public PileWorld {
 protected:
  void SetUp() override {
    PileWorld::SetUp();
    drop.Attach(*rt);
  }
  // An animal hanging where the match would have hung it, with its drop open.
  engine::GameObject& Hanging(float x = 0.0f, float y = 3.0f) {
    engine::GameObject* top = InstantiateAnimal(*rt, "animal8", {x, y}, 0.0f);
    EXPECT_NE(top, nullptr);
    // A hanging animal must have its physics off; otherwise it would fall or push against the
    // ground while a test is still setting up.
    SetAnimalPhysics(*top, false);
    drop.topAnimalTagObject = top->weak();
    // Opens the gate by hand, which spares most tests the 0.7 s wait and the steps that Hang
    // queues.
    drop.enableDropAnimal = true;
    return *top;
  }
  FakeMatch match;
  MatchDisplay display;  // finds nothing: every write is a no-op here
  DropControl drop{match, display};
};

// Hanging closes the gate and starts the countdown at once. The animal itself comes from a later
// step, and the gate opens at 0.7 s, so the times 0.69 and 0.71 enclose that moment.
TEST_F(DropControlTest, TheDropOpensSevenTenthsOfASecondAfterTheHang) {
  drop.Hang(8);
  EXPECT_TRUE(drop.publisingnow);
  EXPECT_FALSE(drop.enableDropAnimal);
  EXPECT_TRUE(drop.doCountDown);
  EXPECT_EQ(match.cameraChecks, 1);
  match.RunUntil(0.69);
  EXPECT_FALSE(drop.enableDropAnimal);
  match.RunUntil(0.71);
  EXPECT_TRUE(drop.enableDropAnimal);
  EXPECT_FALSE(drop.publisingnow) << "the hanging step ran at 0.2 s";
}

// The hangs at 0 and 0.5 s have their gates due at 0.7 and 1.2 s. At 0.75 s the first step is
// already past and must have done nothing; at 1.25 s the second has opened the gate.
TEST_F(DropControlTest, ANewerHangOwnsTheGate) {
  drop.Hang(8);
  match.RunUntil(0.5);
  drop.Hang(12);
  match.RunUntil(0.75);
  EXPECT_FALSE(drop.enableDropAnimal) << "the first hang's gate must not open the second's";
  match.RunUntil(1.25);
  EXPECT_TRUE(drop.enableDropAnimal);
}

// Touch and mouse have to obey the same conditions. Each row breaks one of them on a fresh control
// that is otherwise ready to drop.
TEST_F(DropControlTest, EveryConditionOfADropMustHold) {
  struct Case {
    const char* what;
    std::function<void(FakeMatch&, DropControl&)> spoil;
  };
  const std::vector<Case> cases = {
      {"not this player's turn", [](FakeMatch& m, DropControl&) { m.turn = false; }},
      {"the match is over", [](FakeMatch& m, DropControl&) { m.ended = true; }},
      {"the pile still moves", [](FakeMatch& m, DropControl&) { m.atRest = false; }},
      {"the gate is closed", [](FakeMatch&, DropControl& d) { d.enableDropAnimal = false; }},
      {"a drop is on its way", [](FakeMatch& m, DropControl&) { m.dropInProgress = true; }},
      {"the change action runs", [](FakeMatch& m, DropControl&) { m.changing = true; }},
      {"nothing hangs", [](FakeMatch&, DropControl& d) { d.topAnimalTagObject.reset(); }},
  };
  for (const Case& c : cases) {
    // New objects for each row keep a flag spoiled in one case from causing the refusal in the
    // next.
    FakeMatch m;
    DropControl d{m, display};
    d.Attach(*rt);
    engine::GameObject* top = InstantiateAnimal(*rt, "animal8", {0.0f, 3.0f}, 0.0f);
    ASSERT_NE(top, nullptr);
    d.topAnimalTagObject = top->weak();
    d.enableDropAnimal = true;
    c.spoil(m, d);
    // A refusal must also send nothing, so the recorded drops are checked besides the return
    // value.
    EXPECT_FALSE(d.DropTopAnimalTouch(0.3f)) << c.what;
    EXPECT_FALSE(d.DropTopAnimalMouse(0.3f)) << c.what;
    EXPECT_TRUE(m.drops.empty()) << c.what;
    rt->Destroy(*top);
  }
}

TEST_F(DropControlTest, TouchClampsMouseRoundsDownToATenthAndTheGateCloses) {
  Hanging();
  ASSERT_TRUE(drop.DropTopAnimalTouch(5.0f));
  ASSERT_EQ(match.drops.size(), 1u);
  EXPECT_FLOAT_EQ(match.drops[0].x, 1.2f) << "clamped to the drag range";
  EXPECT_FALSE(drop.enableDropAnimal);
  EXPECT_FALSE(drop.DropTopAnimalTouch(0.0f)) << "one drop per opening of the gate";

  // A new hanging animal is needed here, as the previous drop closed the gate and Hanging opens it
  // again.
  Hanging();
  drop.doCountDown = true;
  drop.nowTime = 4.0f;
  // Rounding goes down to a tenth: 0.57 becomes 5.7 tenths, then 5, so 0.5. Rounding to the
  // nearest tenth would give 0.6.
  ASSERT_TRUE(drop.DropTopAnimalMouse(0.57f));
  EXPECT_FLOAT_EQ(match.drops[1].x, 0.5f);
  EXPECT_FALSE(drop.doCountDown) << "the mouse stops the countdown at once";
  EXPECT_EQ(drop.nowTime, 0.0f);

  Hanging();
  // The negative side tells rounding down from cutting off: -5.1 tenths goes to -6, so -0.6, where
  // cutting off would give -0.5.
  ASSERT_TRUE(drop.DropTopAnimalMouse(-0.51f));
  EXPECT_FLOAT_EQ(match.drops[2].x, -0.6f) << "down, not towards zero";
}

TEST_F(DropControlTest, TheDragStaysInReachAndWaitsForTheFix) {
  engine::GameObject& top = Hanging();
  drop.DragTopAnimalTo(-3.0f);
  EXPECT_FLOAT_EQ(top.transform().position().x, -1.2f);
  EXPECT_FLOAT_EQ(top.transform().position().y, 3.0f);
  match.fixApplied = false;
  // 0.4 lies inside the drag range, so the missing fix is the one thing that can stop this move.
  drop.DragTopAnimalTo(0.4f);
  EXPECT_FLOAT_EQ(top.transform().position().x, -1.2f) << "no drag before the last fix is applied";
}

TEST_F(DropControlTest, AnOverlappingAnimalIsLiftedAtMostTwoTenths) {
  engine::GameObject& buried = Hanging(0.0f, -0.6f);  // deep in the ground
  // The function returns a height, not a distance, so the starting height is subtracted to get the
  // lift. The animal is too deep for 0.2 to free it, which shows that the lift stops at its limit.
  const float deep = drop.CheckAnimalKasanari(buried) - (-0.6f);
  EXPECT_NEAR(deep, 0.2f, 1e-4f);
  auto* collider = buried.GetComponent<engine::Collider2D>();
  // The check must leave the collider as Hanging set it, off and not a trigger, or the animal
  // would become solid before it is dropped.
  EXPECT_FALSE(collider->enabled()) << "the collider is off again afterwards";
  EXPECT_FALSE(collider->isTrigger());

  engine::GameObject& clear = Hanging(0.0f, 4.0f);
  EXPECT_FLOAT_EQ(drop.CheckAnimalKasanari(clear), 4.0f) << "nothing to lift out of";
}

// The frames add up as 300 / 60 = 5 s, then 10 s during the change that must not count, then 290 /
// 60 = 4.83 s, which makes 9.83 s. The last loop allows 0.33 s more, enough to cross 10 s.
TEST_F(DropControlTest, TheCountdownDropsWhereTheAnimalHangsAndPausesDuringAChange) {
  engine::GameObject& top = Hanging(0.7f, 2.5f);
  drop.doCountDown = true;
  for (int f = 0; f < 300; ++f) drop.CountdownStep(1.0f / 60.0f);  // 5 s
  match.changing = true;
  for (int f = 0; f < 600; ++f) drop.CountdownStep(1.0f / 60.0f);
  EXPECT_TRUE(match.drops.empty()) << "the countdown waits while the animal is changed";
  match.changing = false;
  for (int f = 0; f < 290; ++f) drop.CountdownStep(1.0f / 60.0f);
  EXPECT_TRUE(match.drops.empty()) << "not yet 10 s";
  // The loop ends at the first drop, so a small rounding error in the summed frame times does not
  // decide the test.
  for (int f = 0; f < 20 && match.drops.empty(); ++f) drop.CountdownStep(1.0f / 60.0f);
  ASSERT_EQ(match.drops.size(), 1u);
  EXPECT_FLOAT_EQ(match.drops[0].x, top.transform().position().x);
  // The drop takes the animal's own height of 2.5, and the countdown is back at zero for the next
  // turn.
  EXPECT_FLOAT_EQ(match.drops[0].y, 2.5f) << "no lift for the countdown's drop";
  EXPECT_EQ(drop.nowTime, 0.0f);
}

TEST_F(DropControlTest, TheProbeRisesOverThePile) {
  // Ground top at -0.5: two misses from 1 above the ground's centre.
  EXPECT_NEAR(ProbeTowerHeight(rt->physics(), -1.0f), -1.0f + 1.0f + 0.12f, 1e-4f);
  PlaceNext(8, 0.0f);
  // The tick gives the physics world a step with the new animal in it before the probe looks for
  // it.
  rt->Tick(1.0f / 60.0f);
  // The empty ground measured 0.12, so a result above 0.5 has to come from the animal.
  EXPECT_GT(ProbeTowerHeight(rt->physics(), -1.0f), 0.5f) << "the animal at 0.5 is measured";
}

}  // namespace
}  // namespace zt::match::testing
