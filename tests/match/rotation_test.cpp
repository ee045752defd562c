// Turning the hanging animal: a tap turns it 45 degrees clockwise in 0.2 s; in the hold mode
// the second button turns it while pressed and stops where it is on release.
#include <gtest/gtest.h>

#include "core/services.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

// Clicks once and samples the turn on its way and after its end. The animal's angle is compared
// through AngleDifference, since a plain subtraction would fail where the angle wraps.
TEST(Rotation, ATapTurnsFortyFiveDegreesClockwise) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  engine::GameObject* top = h.gen(0).OwnTopAnimal();
  const float before = top->transform().rotation();
  h.rt(0).FindIncludingInactive(scene_names::kRotateButton)->GetComponent<engine::Button>()->Click();
  h.Advance(0.1);
  EXPECT_NEAR(AngleDifference(top->transform().rotation(), before - 22.5f), 0.0f, 3.0f) << "linear, halfway";
  // Now 0.3 s after the click, past the end of the 0.2 s turn, so the tolerance can be tight.
  h.Advance(0.2);
  EXPECT_NEAR(AngleDifference(top->transform().rotation(), before - 45.0f), 0.0f, 1e-3f);
  // Not the waiting player's to turn.
  h.gen(1).RotateTopAnimal();
  // The waiting client shows the same animal 45 degrees on, which proves two things: the turn was
  // carried over to it, and its own request added nothing. Otherwise it would stand at 90.
  h.Advance(0.3);
  EXPECT_NEAR(AngleDifference(h.gen(1).HangingAnimal()->transform().rotation(), before - 45.0f), 0.0f, 1e-3f);
}

TEST(Rotation, HoldModeTurnsWhilePressedAndStopsOnRelease) {
  HarnessOptions o;
  // The mode is stored for both clients before the match starts, because it decides which of the
  // two rotate buttons is shown.
  o.prepare = [](engine::Runtime& rt, int) { core::StoresOf(rt).prefs->SetInt("RotateModeSelect", 2); };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  engine::GameObject* hold = h.rt(0).FindIncludingInactive(scene_names::kRotateButton2);
  EXPECT_TRUE(hold->activeSelf());
  EXPECT_FALSE(h.rt(0).FindIncludingInactive(scene_names::kRotateButton)->activeSelf());
  h.Advance(0.7);  // the button has risen into view
  engine::GameObject* top = h.gen(0).OwnTopAnimal();
  const float before = top->transform().rotation();
  engine::Input& in = h.rt(0).input();
  in.PressMouse(hold->transform().position());
  // The press takes effect when a frame reads the input, so the tint is checked only after a tick.
  h.Tick();
  EXPECT_NEAR(hold->GetComponent<engine::Graphic>()->color.r, 0.8117647f, 1e-6f);
  // Half of 3.5 s gives half a turn, 180 degrees. The 3 degrees allowed are about 0.03 s of
  // turning, which absorbs the extra tick above.
  h.Advance(1.75);
  EXPECT_NEAR(AngleDifference(top->transform().rotation(), before - 180.0f), 0.0f, 3.0f) << "a turn per 3.5 s";
  in.ReleaseMouse(hold->transform().position());
  h.Tick();
  // Taken one tick after the release, once the button has seen it. From here the angle must not
  // change at all.
  const float stopped = top->transform().rotation();
  h.Advance(1.0);
  EXPECT_FLOAT_EQ(top->transform().rotation(), stopped);
  EXPECT_EQ(hold->GetComponent<engine::Graphic>()->color, engine::Color::White());
  EXPECT_FALSE(h.gen(0).creatingAnimal) << "pressing the button is not a drop";
}

}  // namespace
}  // namespace zt::match::testing
