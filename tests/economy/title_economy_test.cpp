// The economy's part of the title start: the coin count, the entry buttons that the
// server's switches hide, and the gift box that the coin-and-shop switch keeps away.
#include <gtest/gtest.h>

#include "economy/daily/bonus_coin_view_controller.h"
#include "economy/daily/daily_challenge_checker.h"
#include "economy/daily/daily_challenge_view.h"
#include "economy/views/title_economy.h"
#include "engine/ui/label.h"
#include "tests/economy/network_time_fixture.h"

namespace zt::economy {
namespace {

using testing::TimedDevice;

TEST(TitleEconomyStart, SwitchesHideWhatTheServerTurnedOff) {
  struct Case {
    bool stopCoinAndShop;
    bool stopDailyChallenge;
    bool timeFails;
    bool shopShown, dailyShown, coinsShown, giftBoxShown;
  };
  const Case cases[] = {
      {false, false, false, true, true, true, true},
      {true, false, false, false, true, false, false},
      {false, true, false, true, false, true, true},
      {false, false, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    TimedDevice phone;
    platform::Stores& stores = phone.stores();
    keys::Write(stores, keys::stop_coin_and_shop, c.stopCoinAndShop);
    keys::Write(stores, keys::StopDailyChallenge, c.stopDailyChallenge);
    keys::Write(stores, keys::coin_count, 345);
    phone.net->Set(c.timeFails ? 0 : testing::NtpAt(std::chrono::year{2025} / 3 / 1, 0));
    DailyChallengeChecker::Instance(*phone.rt).SaveTodayResult(true, 1, false);
    phone.rt->RegisterScene("TitleScene", [](engine::Runtime& rt) { BuildTitleEconomy(rt); });
    phone.rt->LoadSceneNow("TitleScene");
    phone.rt->Tick(0.02f);
    RunTitleGiftCheck(*phone.rt);  // the title's start-up step
    auto shown = [&](std::string_view name) { return phone.rt->FindIncludingInactive(name)->activeInHierarchy(); };
    const std::string what = std::to_string(c.stopCoinAndShop) + std::to_string(c.stopDailyChallenge) + std::to_string(c.timeFails);
    EXPECT_EQ(shown(kShopMenuButton), c.shopShown) << what;
    EXPECT_EQ(shown(kDailyChallengeButton), c.dailyShown) << what;
    EXPECT_EQ(shown("TitleCoinPanel"), c.coinsShown) << what;
    EXPECT_EQ(shown(BonusCoinViewController::kTitleGiftButton), c.giftBoxShown) << what;
    EXPECT_EQ(phone.rt->FindIncludingInactive(BonusCoinViewController::kTitleCoinLabel)->GetComponent<engine::Label>()->text,
              "345");
    // The win waits to be collected, until a successful check starts a new day; the
    // coin-and-shop switch runs no check at all.
    const bool dayReset = !c.stopCoinAndShop && !c.timeFails;
    EXPECT_EQ(shown(kDailyChallengeBadge), c.dailyShown && !dayReset) << what;
  }
}

}  // namespace
}  // namespace zt::economy
