// The result screen's coin view in the game scene: the balance panel's entrance and the
// "+n" award animation, and neither while coins are stopped.
#include <gtest/gtest.h>

#include <cmath>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/ui/label.h"
#include "match/director/game_over_view_director.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

using V = GameOverViewDirector;

// One client in a freshly loaded game scene, with no match played: the tests call the coin view
// directly.
class CoinView : public ::testing::Test {
 protected:
  void SetUp() override {
    hubLog.SetSink({});
    hub = std::make_shared<server::LoopbackRoomHub>(hubLog, [] { return 0.0; });
    rt = CreateLoopbackClient(hub, {"A"});
    ASSERT_TRUE(rt->LoadSceneNow(scene_names::kGameScene));
    rt->Tick(kFrame);
    view = rt->Find(V::kObjectName)->GetComponent<V>();
  }
  // Includes inactive objects because the coin panel stays hidden until it is shown. The name must
  // exist, as the result is dereferenced unchecked.
  engine::GameObject& Object(std::string_view name) { return *rt->FindIncludingInactive(name); }

  engine::Log hubLog{"hub"};
  std::shared_ptr<server::LoopbackRoomHub> hub;
  std::unique_ptr<engine::Runtime> rt;
  // Owned by the loaded scene, so valid only while that scene stays.
  V* view = nullptr;
};

// Times after the award starts: mid-turn at 0.15 s, risen and turned by 0.3 s, balance swollen at
// about 0.6 s, settled with the label gone at about 1 s. The steps add up, so changing one shifts
// every later check.
TEST_F(CoinView, TheAwardRisesTurnsTheCoinAndSwellsTheBalance) {
  ASSERT_TRUE(view->ShowCoinLabel());
  rt->Advance(0.5f, kFrame);
  engine::GameObject& panel = Object(V::kCoinLabelObject);
  EXPECT_TRUE(panel.activeInHierarchy());
  EXPECT_NEAR(panel.transform().localScale().x, 1.0f, 1e-3f);

  const engine::Vec2 start = view->plusCoinLabelStartPosition;
  ASSERT_TRUE(view->AnimCoinPlusText(1));
  engine::GameObject& plus = Object(V::kCoinPlusTextObject);
  EXPECT_EQ(plus.GetComponent<engine::Label>()->text, "+1");
  rt->Advance(0.15f, kFrame);
  // Halfway through, the angle must be clear of both ends, since 0 and 360 degrees look alike.
  const float halfway = Object(V::kCoinImageObject).transform().rotation();
  EXPECT_GT(halfway, 30.0f) << "the coin is turning";
  EXPECT_LT(halfway, 330.0f);
  // The extra frame makes up for rounding in the steps, so the rise and the turn have surely
  // ended.
  rt->Advance(0.15f + kFrame, kFrame);
  EXPECT_NEAR(plus.transform().localPosition().y, start.y + V::kPlusRise, 0.5f);
  // The remainder lets a finished turn pass whether it is stored as 360 or as 0.
  EXPECT_NEAR(std::fmod(Object(V::kCoinImageObject).transform().rotation(), 360.0f), 0.0f, 0.5f);
  rt->Advance(0.3f, kFrame);
  EXPECT_NEAR(panel.transform().localScale().x, 1.4f, 0.05f) << "the balance swells";
  rt->Advance(0.4f, kFrame);
  EXPECT_NEAR(panel.transform().localScale().x, 1.0f, 0.05f) << "and settles";
  EXPECT_NEAR(plus.transform().localScale().x, 0.0f, 1e-3f) << "the plus label is gone";
}

TEST_F(CoinView, NothingPlaysWhileCoinsAreStopped) {
  // Written after the scene has loaded, so a value read only at scene start would miss it.
  core::keys::Write(core::StoresOf(*rt), core::keys::stop_coin_and_shop, true);
  EXPECT_FALSE(view->ShowCoinLabel());
  EXPECT_FALSE(view->AnimCoinPlusText(1));
  rt->Advance(1.0f, kFrame);
  EXPECT_FALSE(Object(V::kCoinLabelObject).activeSelf());
  EXPECT_EQ(Object(V::kCoinPlusTextObject).GetComponent<engine::Label>()->text, "");
}

}  // namespace
}  // namespace zt::match::testing
