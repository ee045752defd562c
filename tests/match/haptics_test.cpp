// Haptic feedback of a landing: the dropper feels its own animal, the receiver does not, and
// after a fix only animals placed later give any.
#include <gtest/gtest.h>

#include "core/services.h"
#include "match/animal_controller.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

TEST(Haptics, TheDropperFeelsItsAnimalLandAndTheReceiverDoesNot) {
  HarnessOptions o;
  o.deviceA = "iphone-x";
  o.deviceB = "iphone-x";
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  auto* dropperHaptics = core::RecordingHapticsOf(h.rt(0));
  auto* receiverHaptics = core::RecordingHapticsOf(h.rt(1));
  ASSERT_NE(dropperHaptics, nullptr);
  ASSERT_NE(receiverHaptics, nullptr);
  dropperHaptics->Clear();
  receiverHaptics->Clear();
  // From high up, so the landing is hard.
  h.gen(0).OwnTopAnimal()->transform().Translate({0.0f, 2.0f});
  ASSERT_TRUE(h.gen(0).DropTopAnimalTouch(0.0f));
  ASSERT_TRUE(h.WaitForFix(1, 15.0));
  ASSERT_FALSE(dropperHaptics->triggered().empty());
  const bool small = h.gen(0).createdAnimals.front().lock()->GetComponent<AnimalController>()->isSmallAnimal;
  EXPECT_EQ(dropperHaptics->triggered().front(), small ? platform::HapticKind::SelectionChange
                                                       : platform::HapticKind::LightImpact);
  EXPECT_TRUE(receiverHaptics->triggered().empty());

  // The fix makes every placed animal an old one.
  for (int i = 0; i < 2; ++i)
    for (const auto& ref : h.gen(i).createdAnimals)
      EXPECT_FALSE(ref.lock()->GetComponent<AnimalController>()->isMainAnimal);
}

TEST(Haptics, NoneWhenThePlayerSwitchedThemOff) {
  HarnessOptions o;
  o.deviceA = "iphone-x";
  o.prepare = [](engine::Runtime& rt, int) { core::StoresOf(rt).prefs->SetInt("isUseHaptic", 0); };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  EXPECT_FALSE(h.gen(0).isUseHaptic);
  h.gen(0).OwnTopAnimal()->transform().Translate({0.0f, 2.0f});
  ASSERT_TRUE(h.gen(0).DropTopAnimalTouch(0.0f));
  ASSERT_TRUE(h.WaitForFix(1, 15.0));
  EXPECT_TRUE(core::RecordingHapticsOf(h.rt(0))->triggered().empty());
}

}  // namespace
}  // namespace zt::match::testing
