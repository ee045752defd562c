// The title's shop: shut while an update or a newer season is due, else the wallet's
// counters and the way to the gem trade, unless the trade is under maintenance.
#include <gtest/gtest.h>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "economy/shop/blue_gem_trade_shop.h"
#include "tests/title/settings/title_fixture.h"
#include "title/shop_panel/shop_menu_director.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using testing::TitlePhone;

struct ShopFixture : ::testing::Test {
  TitlePhone phone;
  void SetUp() override { phone.ShowTitle(); }
  ShopMenuDirector& shop() { return phone.Get<ShopMenuDirector>("ShopPanel"); }
  bool Open() {
    phone.Frames(20);
    return phone.Object("ShopPanelContents").transform().localScale().x > 0.5f;
  }
};

TEST_F(ShopFixture, TheGatesKeepItShutWithoutAWord) {
  const struct {
    const char* what;
    bool requireUpdate;
    int serverSeason;  // 0: the season this build knows
  } cases[] = {{"update required", true, 0}, {"a newer season", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& config = core::QZMrxConfig::Instance(*phone.rt);
    keys::Write(phone.stores(), keys::RequireUpdate, c.requireUpdate ? 1 : 0);
    config.seasonNumberServer = config.seasonNumberLocal + c.serverSeason;
    ASSERT_TRUE(phone.Click("ShopButton"));
    EXPECT_FALSE(Open());
    EXPECT_FALSE(shop().showing);
    config.seasonNumberServer = config.seasonNumberLocal;
  }
}

TEST_F(ShopFixture, OpensWithTheWalletsCountersAndGoesToTheGemTrade) {
  keys::Write(phone.stores(), keys::coin_count, 250);
  keys::Write(phone.stores(), keys::blue_ruby_count, 7);
  ASSERT_TRUE(phone.Click("ShopButton"));
  EXPECT_TRUE(Open());
  EXPECT_EQ(phone.Text("ShopCoinCount"), "250");
  EXPECT_EQ(phone.Text("ShopBlueGemCount"), "7");

  // The gem trade is the economy's trade shop, over this one; not while under maintenance.
  engine::GameObject& trade = phone.Object(std::string(economy::BlueGemTradeShop::kObjectName));
  core::QZMrxConfig::Instance(*phone.rt).bluegemShopMaintenance = true;
  ASSERT_TRUE(phone.Click("ShopBlueGemButton"));
  EXPECT_FALSE(trade.activeSelf()) << "under maintenance the trade stays shut";
  core::QZMrxConfig::Instance(*phone.rt).bluegemShopMaintenance = false;
  ASSERT_TRUE(phone.Click("ShopBlueGemButton"));
  EXPECT_TRUE(trade.activeSelf());

  keys::Write(phone.stores(), keys::blue_ruby_count, 3);  // a trade spent gems
  phone.Frames(1);
  EXPECT_EQ(phone.Text("ShopBlueGemCount"), "3");
  ASSERT_TRUE(phone.Click("ShopCloseButton"));
  EXPECT_FALSE(Open());
}

}  // namespace
}  // namespace zt::title
