// The hanging animal as the other client sees it: it appears with the creator's template,
// follows the drag and the turn, and goes when it is placed or changed.
#include <gtest/gtest.h>

#include "match/mirrored_objects.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

// Client 0 creates the animal and client 1 holds the copy, so the movement is made on client 0 and
// read on client 1.
TEST(MirroredHangingAnimal, FollowsTheCreatorAndDisappearsAtPlacement) {
  HarnessOptions o;
  o.delay = 0.1;
  o.deviceA = "android";
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).HangingAnimal() != nullptr; }, 1.0));
  engine::GameObject* own = h.gen(0).OwnTopAnimal();
  engine::GameObject* copy = h.gen(1).HangingAnimal();
  EXPECT_EQ(copy->tag(), tags::kTopAnimal);
  EXPECT_EQ(copy->name(), own->name());
  EXPECT_EQ(h.gen(1).OwnTopAnimal(), nullptr) << "the copy is not the receiver's to drop";

  // The end of the touch is sent separately further down, so position and rotation can be compared
  // while the animal still hangs.
  h.DragAndRelease(0, 1.5f, false);
  h.gen(0).RotateTopAnimal();
  // Half a second leaves room for the 0.1 delay set above before the copy is compared.
  h.Advance(0.5);
  EXPECT_NEAR(copy->transform().position().x, 1.5f, 1e-4f);
  EXPECT_NEAR(copy->transform().rotation(), own->transform().rotation(), 1e-3f);

  h.rt(0).input().SetTouches({{0, h.ScreenAt(0, 1.5f), engine::TouchPhase::Ended}});
  h.Tick();
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).score == 1; }, 2.0));
  EXPECT_EQ(h.gen(1).HangingAnimal(), nullptr);
  EXPECT_EQ(h.gen(0).gameObject().GetComponent<MirroredObjects>()->ownCount(), 0u);
}

TEST(MirroredHangingAnimal, AChangeReplacesTheCopy) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).HangingAnimal() != nullptr; }, 1.0));
  // The weak reference is taken before the press, because HangingAnimal() is already non-null
  // here: a wait for that alone would end at once, before the change had arrived.
  const engine::ObjectRef before = h.gen(1).HangingAnimal()->weak();
  h.gen(0).ChangeButtonPressed();
  ASSERT_TRUE(h.RunUntil([&] { return before.expired() && h.gen(1).HangingAnimal() != nullptr; }, 2.0));
  EXPECT_EQ(h.gen(1).HangingAnimal()->name(), h.gen(0).OwnTopAnimal()->name());
  // A count of one shows that the old copy's entry went too and was not kept beside the new one.
  EXPECT_EQ(h.gen(1).gameObject().GetComponent<MirroredObjects>()->remoteCount(), 1u);
}

}  // namespace
}  // namespace zt::match::testing
