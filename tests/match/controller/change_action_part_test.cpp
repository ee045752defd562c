// The change action with a stand-in match: what it swaps, when the new animal and the notice
// come, and when it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "match/controller/change_action.h"
#include "match/controller/drop_control.h"
#include "match/controller/match_display.h"
#include "match/match_tags.h"
#include "tests/match/controller/manual_steps.h"
#include "tests/match/controller/quiet_drop_host.h"
#include "tests/match/controller/pile_fixture.h"

namespace zt::match::testing {
namespace {

// Plays the match for both the change action and the drop control. Tests set the flags that the
// parts ask about, and delayed steps wait in a queue until RunUntil moves the manual clock. Rehang
// and the notice are only recorded with the time on that clock, so no new animal appears after a
// change.
class FakeMatch final : public ChangeAction::Host, public QuietDropHost, public ManualSteps {
 public:
  bool MatchEnded() const override { return ended; }
  bool myTurn() const override { return turn; }
  bool DropInProgress() const override { return dropping; }
  MirroredObjects* Mirror() const override { return nullptr; }
  void After(float seconds, std::function<void()> step) override { Queue(seconds, std::move(step)); }
  void Rehang() override { rehungAt.push_back(now); }
  void SendChangeNotice(int32_t replaced, float y) override { notices.push_back({now, replaced, y}); }

  struct Notice {
    double at;
    int32_t replaced;
    float y;
  };
  bool ended = false, turn = true, dropping = false;
  std::vector<double> rehungAt;
  std::vector<Notice> notices;
};

class ChangeActionTest : public PileWorld {
 protected:
  void SetUp() override {
    // The base must run first, because both Attach calls dereference the world's runtime.
    PileWorld::SetUp();
    drop.Attach(*rt);
    change.Attach(*rt);
  }
  // Sets the hanging animal directly instead of going through DropControl::Hang, so no countdown
  // or gate steps are queued beside those of the change.
  engine::GameObject& Hang(float y = 3.0f) {
    engine::GameObject* top = InstantiateAnimal(*rt, "animal8", {0.4f, y}, 0.0f);
    EXPECT_NE(top, nullptr);
    drop.topAnimalTagObject = top->weak();
    return *top;
  }
  // Declaration order matters: members are built from top to bottom, and the drop control and the
  // change action take the objects above them in their constructors.
  FakeMatch match;
  MatchDisplay display;
  DropControl drop{match, display};
  ChangeAction change{match, drop, display};
};

TEST_F(ChangeActionTest, SwapsTheAnimalRehangsAndTellsTheOtherSide) {
  Hang(3.5f);
  // A countdown already at 6 s makes the reset to zero visible.
  drop.nowTime = 6.0f;
  change.ChangeButtonPressed(8);
  EXPECT_TRUE(change.changeButtonPressedActionNow);
  EXPECT_EQ(change.animalChangeCount, 1);
  EXPECT_EQ(change.previousAnimalNum, 8);
  EXPECT_TRUE(change.isAnimalChangingTurn);
  EXPECT_EQ(drop.OwnTopAnimal(), nullptr);
  EXPECT_EQ(drop.nowTime, 0.0f) << "the countdown starts over";
  rt->Tick(1.0f / 60.0f);
  EXPECT_NE(rt->FindWithTag(tags::kTopAnimalSub2), nullptr) << "the old animal shrinks away where it hung";

  // Checks just before and just after each moment pin the sequence: the new animal at 0.4 s, the
  // notice shortly after it and by 0.43 s, and the end of the change at 1.2 s.
  match.RunUntil(0.39);
  EXPECT_TRUE(match.rehungAt.empty());
  match.RunUntil(0.41);
  ASSERT_EQ(match.rehungAt.size(), 1u);
  EXPECT_TRUE(match.notices.empty());
  match.RunUntil(0.43);
  ASSERT_EQ(match.notices.size(), 1u);
  EXPECT_EQ(match.notices[0].replaced, 8);
  // Nothing hangs by now, as Rehang is only recorded, so the height has to be remembered from the
  // replaced animal.
  EXPECT_FLOAT_EQ(match.notices[0].y, 3.5f);
  // The match clock and the world's time are separate: RunUntil runs the queued steps, while this
  // tick lets the world carry out the removal.
  rt->Tick(1.0f / 60.0f);
  EXPECT_EQ(rt->FindWithTag(tags::kTopAnimalSub2), nullptr) << "gone after 0.2 s";
  match.RunUntil(1.19);
  EXPECT_TRUE(change.changeButtonPressedActionNow);
  match.RunUntil(1.21);
  EXPECT_FALSE(change.changeButtonPressedActionNow);
}

TEST_F(ChangeActionTest, TheSecondChangeIsTheLast) {
  // The numbers 10, 11 and 12 tell the presses apart. The count goes 2, 1, 0, and the refused
  // third press must leave 11 as the previous number.
  for (int k = 0; k < 3; ++k) {
    Hang();
    change.ChangeButtonPressed(10 + k);
    // 1.3 s goes past the 1.2 s a change takes, so a refusal comes from the count and not from a
    // change still running.
    match.RunUntil(match.now + 1.3);
  }
  EXPECT_EQ(change.animalChangeCount, 0);
  EXPECT_EQ(match.notices.size(), 2u) << "a third tap does nothing";
  EXPECT_EQ(change.previousAnimalNum, 11);
}

TEST_F(ChangeActionTest, RefusedUnlessTheActivePlayersAnimalHangsAndNothingElseRuns) {
  struct Case {
    const char* what;
    std::function<void(FakeMatch&, ChangeAction&, DropControl&)> spoil;
  };
  // Each row spoils one condition of a setup that would otherwise allow the change, so a refusal
  // points to that condition.
  const std::vector<Case> cases = {
      {"nothing hangs", [](FakeMatch&, ChangeAction&, DropControl& d) { d.topAnimalTagObject.reset(); }},
      {"the match is over", [](FakeMatch& m, ChangeAction&, DropControl&) { m.ended = true; }},
      {"the other's turn", [](FakeMatch& m, ChangeAction&, DropControl&) { m.turn = false; }},
      {"no change left", [](FakeMatch&, ChangeAction& c, DropControl&) { c.animalChangeCount = 0; }},
      {"a change already runs", [](FakeMatch&, ChangeAction& c, DropControl&) { c.changeButtonPressedActionNow = true; }},
      {"a drop is on its way", [](FakeMatch& m, ChangeAction&, DropControl&) { m.dropping = true; }},
  };
  for (const Case& c : cases) {
    FakeMatch m;
    DropControl d{m, display};
    ChangeAction a{m, d, display};
    d.Attach(*rt);
    a.Attach(*rt);
    engine::GameObject* top = InstantiateAnimal(*rt, "animal8", {0.0f, 3.0f}, 0.0f);
    ASSERT_NE(top, nullptr);
    d.topAnimalTagObject = top->weak();
    c.spoil(m, a, d);
    // Read after the spoiling, because one of the cases sets the count to 0 itself.
    const int32_t left = a.animalChangeCount;
    a.ChangeButtonPressed(8);
    // Two seconds cover the whole course of a change, so a rehang or notice that was queued in
    // spite of the refusal would show up.
    m.RunUntil(2.0);
    EXPECT_EQ(a.animalChangeCount, left) << c.what;
    EXPECT_TRUE(m.notices.empty()) << c.what;
    EXPECT_TRUE(m.rehungAt.empty()) << c.what;
    rt->Destroy(*top);
  }
}

}  // namespace
}  // namespace zt::match::testing
