// The post-match gift in a real match: the winner's game-over view offers the gift button
// once network time is known, and the button opens the gift pop-up, whose 10 coins count
// towards the day's cap and show on the game-over view's own coin label.
#include <gtest/gtest.h>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "economy/daily/bonus_coin_view_controller.h"
#include "economy/daily/bonus_gift_checker.h"
#include "economy/daily/network_time_source.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "match/director/game_over_view_director.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

TEST(GameGift, TheWinnersGiftButtonOpensTheGiftAndPaysIntoTheGameOverView) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int) {
    // 2025-03-01 00:00 UTC; the title start would have made this check.
    economy::SetNetworkTimeSource(rt, std::make_shared<economy::FixedNetworkTime>(3949977600LL));
    economy::BonusGiftChecker::Instance(rt).CheckTitleSceneBonus();
  };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  ASSERT_TRUE(h.gen(0).DropTopAnimalTouch(h.gen(0).DragMinX()));
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded && h.gen(1).isGameEnded; }, 10.0));
  h.Advance(2.0);

  engine::Runtime& winner = h.rt(1);
  engine::GameObject* button = winner.FindIncludingInactive(GameOverViewDirector::kGameGiftButton);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->activeSelf()) << "the first rated win of the day offers the gift";
  EXPECT_FALSE(h.rt(0).FindIncludingInactive(GameOverViewDirector::kGameGiftButton)->activeSelf()) << "the loser gets none";

  auto& wallet = economy::CoinAndRubyManager::Instance(winner);
  const int before = wallet.GetCoinCount();
  ASSERT_TRUE(button->GetComponent<engine::Button>()->Click());
  auto* gift = economy::BonusCoinViewController::InScene(winner);
  ASSERT_NE(gift, nullptr);
  EXPECT_TRUE(gift->gameObject().activeSelf());
  gift->NormalCoinGetButtonPressedGameScene();
  h.Advance(1.0);
  EXPECT_EQ(wallet.GetCoinCount(), before + 10);
  EXPECT_EQ(keys::Read(core::StoresOf(winner), keys::TodayGotGameBonusCount), 1);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(economy::BonusGiftChecker::Instance(winner).remainShowGameBonusButton);
  EXPECT_EQ(winner.FindIncludingInactive(GameOverViewDirector::kCoinText)->GetComponent<engine::Label>()->text,
            std::to_string(before + 10));
}

}  // namespace
}  // namespace zt::match::testing
