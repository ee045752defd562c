// The change action: two per match, never the same animal again, the button shrinking away
// after the second, and the notice the other player sees.
#include <gtest/gtest.h>

#include "engine/tween/tween_manager.h"
#include "engine/ui/label.h"
#include "match/remote_calls.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

TEST(ChangeAction, TwoChangesAndNoThird) {
  TwoClientHarness h;
  RpcRecorder& received = h.Record(1);
  ASSERT_TRUE(h.StartMatch());
  AnimalGenerator& g = h.gen(0);
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  engine::GameObject* button = h.rt(0).Find(scene_names::kChangeButton);
  engine::GameObject* countLabel = h.rt(0).FindIncludingInactive(scene_names::kChangeCountLabel);

  for (int change = 1; change <= 2; ++change) {
    SCOPED_TRACE(change);
    const int replaced = g.animalNum;
    const engine::ObjectRef old = g.OwnTopAnimal()->weak();
    g.ChangeButtonPressed();
    EXPECT_EQ(g.animalChangeCount, 2 - change);
    EXPECT_EQ(countLabel->GetComponent<engine::Label>()->text, std::to_string(2 - change));
    // A press while the change runs does nothing.
    h.Advance(0.2);
    g.ChangeButtonPressed();
    EXPECT_EQ(g.animalChangeCount, 2 - change);
    ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 3.0));
    EXPECT_TRUE(old.expired());
    EXPECT_NE(g.animalNum, replaced) << "the change never gives the same animal back";
    EXPECT_EQ(g.previousAnimalNum, replaced);
    // The other player hears of it with the replaced number.
    ASSERT_EQ(received.Named(rpc::kShowOpponentAnimalChangeNotice).size(), static_cast<size_t>(change));
    EXPECT_EQ(std::get<int32_t>(received.Named(rpc::kShowOpponentAnimalChangeNotice).back()->args[0]), replaced);
  }
  h.Advance(0.5);
  EXPECT_FLOAT_EQ(button->transform().localScale().x, 0.0f) << "the button shrank away";

  const engine::ObjectRef hanging = g.OwnTopAnimal()->weak();
  g.ChangeButtonPressed();
  h.Advance(1.0);
  EXPECT_EQ(g.animalChangeCount, 0);
  EXPECT_FALSE(hanging.expired()) << "a third press changes nothing";
  EXPECT_EQ(received.Named(rpc::kShowOpponentAnimalChangeNotice).size(), 2u);
}

TEST(ChangeAction, OnlyTheActivePlayerWithAHangingAnimalCanChange) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  h.gen(1).ChangeButtonPressed();
  EXPECT_EQ(h.gen(1).animalChangeCount, 2);
  ASSERT_TRUE(h.gen(0).DropTopAnimalTouch(0.0f));
  h.gen(0).ChangeButtonPressed();  // the drop is on its way
  EXPECT_EQ(h.gen(0).animalChangeCount, 2);
}

}  // namespace
}  // namespace zt::match::testing
