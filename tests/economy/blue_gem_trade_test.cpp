// The gem trade shop: its prices, the refusals (owned already, too few gems) with their
// alerts, a trade that pays, joins the slot and counts, and the report of each trade.
#include <gtest/gtest.h>

#include "core/localisation/localize_manager.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "economy/shop/blue_gem_trade_shop.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/ui/label.h"
#include "tests/economy/report_server_fixture.h"

namespace zt::economy {
namespace {

using testing::EconomyDevice;
using testing::ReportServerFixture;

// Drives the shop as taps would and reads the outcome from the stores, the alert texts and the
// dialog. ShopPhone builds the shop inside a registered scene on an in-memory device, sets the gem
// balance and activates it. A press on an animal's cell either leaves an alert or opens the
// confirmation, and a later yes press pays, adds the animal to the slot's list and raises the
// trade count. A trade therefore needs a cell press first. The price table is checked by itself,
// without a device.
TEST(BlueGemPrices, ByAnimalAndKind) {
  struct Case {
    int animal;
    int icon, emote;
  };
  // Animals 17 to 20 have prices; 16 and 21 sit just outside that range and, like -1, must give 0
  // for both kinds.
  const Case cases[] = {{17, 90, 30}, {18, 45, 15}, {19, 45, 15}, {20, 45, 15}, {16, 0, 0}, {21, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetBlueGemPrice(true, c.animal), c.icon) << c.animal;
    EXPECT_EQ(GetBlueGemPrice(false, c.animal), c.emote) << c.animal;
  }
}

// A phone with the shop active and a chosen gem balance. The scene builder captures this object's
// address to fill in `shop`, so use a ShopPhone where it was constructed and do not move it.
struct ShopPhone : EconomyDevice {
  BlueGemTradeShop* shop = nullptr;
  explicit ShopPhone(int gems, bool withHttp = false) : EconomyDevice(1, withHttp) {
    rt->RegisterScene("TitleScene", [this](engine::Runtime& r) { shop = &BuildBlueGemTradeShop(r); });
    rt->LoadSceneNow("TitleScene");
    // The balance is stored before the shop is activated, so whatever the shop reads on activation
    // already sees it.
    keys::Write(stores(), keys::blue_ruby_count, gems);
    shop->gameObject().SetActive(true);
  }
  // Looks the cell up by object name, so 17 finds BlueGemItemCell17. The result is dereferenced at
  // once: pass an animal that has a cell.
  BlueGemItemCell& cell(int animal) {
    return *rt->FindIncludingInactive("BlueGemItemCell" + std::to_string(animal))->GetComponent<BlueGemItemCell>();
  }
  std::string message() {
    return rt->FindIncludingInactive("ConfirmDialog")->transform().Find("DialogPanel/Message")->gameObject().GetComponent<engine::Label>()->text;
  }
  int gems() { return CoinAndRubyManager::Instance(*rt).GetBlueRubyCount(); }
};

TEST(BlueGemTrade, RefusalsAndOffers) {
  struct Case {
    const char* what;
    int gems;
    int animal;
    int emoteSlot;  // -1: the icon, else 0 to 3
    bool alreadyOwned;
    const char* alertEn;  // nullptr: the confirmation opens
  };
  // The balances sit on the edges of the price table: 44 gems miss the gorilla icon at 45 but
  // cover its emote at 15, 29 miss the leopard emote at 30, and 90 exactly meet the leopard icon.
  // The owned cases hold 500 gems, so price cannot be the reason for the refusal.
  const Case cases[] = {
      {"gorilla icon, one gem short", 44, 18, -1, false, "Not enough blue gem"},
      {"gorilla heart emote on 44", 44, 18, 1, false, nullptr},
      {"leopard fire emote, short", 29, 17, 3, false, "Not enough blue gem"},
      {"leopard icon on exactly 90", 90, 17, -1, false, nullptr},
      {"owned icon", 500, 19, -1, true, "You already have this icon"},
      {"owned emote", 500, 20, 0, true, "You already have this emote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new phone for each case keeps ownership and the last alert from leaking into the next one.
    ShopPhone phone(c.gems);
    // Emote positions count from 0 and slot numbers from 1, so position 3 becomes slot number 4,
    // which is Fire.
    const EmoteAndIconSpicy slot = c.emoteSlot < 0 ? EmoteAndIconSpicy::Icon : SlotFromNumber(c.emoteSlot + 1);
    if (c.alreadyOwned) MyEmoteAnimalListManager::Instance(*phone.rt).GetNewEmoteAction(slot, c.animal);
    if (c.emoteSlot < 0) {
      phone.cell(c.animal).IconSelectButtonPressed();
    } else {
      // Opens the list first, as a player would; the later tests call SelectEmote without this
      // step.
      phone.cell(c.animal).EmoteListShowButtonPressed();
      phone.cell(c.animal).SelectEmote(c.emoteSlot);
    }
    // Exactly one outcome is allowed: an open confirmation with an empty alert, or an alert with
    // no confirmation.
    EXPECT_EQ(phone.shop->confirmationOpen(), c.alertEn == nullptr);
    EXPECT_EQ(phone.shop->lastAlertEn, c.alertEn ? c.alertEn : "");
    EXPECT_EQ(phone.gems(), c.gems) << "nothing is paid before the confirmation";
  }
}

TEST(BlueGemTrade, ShortGemTextsDifferBetweenIconAndEmote) {
  // With no gems both presses are refused. The English alert is the same for icon and emote, so
  // only the Japanese text can tell the two paths apart.
  ShopPhone phone(0);
  phone.cell(18).IconSelectButtonPressed();
  EXPECT_EQ(phone.shop->lastAlertJp, "青ジェムが足りません");
  phone.cell(18).SelectEmote(0);
  EXPECT_EQ(phone.shop->lastAlertJp, "青ジェムが不足しています");
}

TEST(BlueGemTrade, ConfirmationTextsNameThePrice) {
  ShopPhone phone(100);
  phone.cell(17).IconSelectButtonPressed();
  EXPECT_EQ(phone.message(), "Would you like to use 90 blue gems to obtain the icon?");
  // The language changes between two presses on the same phone, so the message has to be chosen at
  // the press and not when the shop was built.
  core::LocalizeManager::Instance(*phone.rt).language = core::MRXLanguage::Japanese;
  phone.cell(19).SelectEmote(2);
  EXPECT_EQ(phone.message(), "青ジェム15個とエモートを引き換えしますか？");
  EXPECT_TRUE(phone.rt->FindIncludingInactive("SlotImage3")->activeSelf()) << "the Aseri slot's image";
  EXPECT_FALSE(phone.rt->FindIncludingInactive("SlotImage1")->activeSelf());
}

TEST(BlueGemTrade, TradesPayJoinTheSlotAndCount) {
  ShopPhone phone(200);
  auto& owned = MyEmoteAnimalListManager::Instance(*phone.rt);
  // 200 gems less 30 for a leopard emote leaves 170.
  phone.cell(17).SelectEmote(3);  // leopard as Fire
  phone.shop->SimpleConfirmDialogYesButtonPressed();
  EXPECT_EQ(phone.gems(), 170);
  EXPECT_EQ(keys::Read(phone.stores(), keys::MyEmoteListFire), std::vector<int>{17});
  EXPECT_EQ(phone.shop->lastAlertEn, "completed.");
  phone.shop->SimpleConfirmDialogYesButtonPressed();  // a second tap on the closing dialog
  EXPECT_EQ(phone.gems(), 170) << "the same trade never pays twice";

  // The icon costs 90, taking 170 to 80, and goes into a list of its own, separate from Fire.
  phone.cell(17).IconSelectButtonPressed();
  phone.shop->SimpleConfirmDialogYesButtonPressed();
  EXPECT_EQ(phone.gems(), 80);
  EXPECT_EQ(keys::Read(phone.stores(), keys::MyEmoteListIcon), std::vector<int>{17});
  phone.cell(17).SelectEmote(0);  // owned in Fire, not in GOOD
  EXPECT_TRUE(phone.shop->confirmationOpen()) << "ownership is per slot";
  phone.shop->SimpleConfirmDialogYesButtonPressed();
  EXPECT_TRUE(owned.isHaveEmote(EmoteAndIconSpicy::GOOD, 17));
  // Three trades, although yes was pressed four times: the repeated tap is neither paid nor
  // counted. The last emote took 80 to 50, which the label must show without reopening the shop.
  EXPECT_EQ(keys::Read(phone.stores(), keys::BlueGemTradeCount), 3);
  auto* count = phone.rt->FindIncludingInactive("BlueGemCountText")->GetComponent<engine::Label>();
  EXPECT_EQ(count->text, "50");
}

TEST(BlueGemTrade, EachTradeIsReported) {
  // Declared before the phone so that it is destroyed after it, and the server outlives the
  // runtime that posts to it.
  ReportServerFixture reports;
  ASSERT_TRUE(reports.started());
  ShopPhone phone(100, true);
  reports.Use(*phone.rt);
  // The two red balances are reported as one sum, 4 + 6 = 10.
  keys::Write(phone.stores(), keys::red_ruby_count, 4);
  keys::Write(phone.stores(), keys::red_paid_ruby_count, 6);
  keys::Write(phone.stores(), keys::BlueGemTradeCount, 2);
  keys::Write(phone.stores(), keys::mrxplayfabid2, "LoginIdOfThePhone");
  phone.cell(20).SelectEmote(1);
  phone.shop->SimpleConfirmDialogYesButtonPressed();
  const auto stored = reports.RunUntilStored(*phone.rt, 1);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].path, "/top/bluegemtrade_register");
  EXPECT_EQ(ReportServerFixture::FieldNames(stored[0]),
            (std::vector<std::string>{"animal", "spicy", "coincount", "tradecount", "rubycount", "bluegemcount",
                                      "sendermrxid", "senderplayfabid", "version", "os", "sendername", "title"}));
  // The report shows the state after the trade: the count goes from 2 to 3 and the gems from 100
  // to 85. The coin count of 100 is the new phone's own balance, as nothing here writes it.
  const std::pair<const char*, const char*> expected[] = {{"animal", "20"},    {"spicy", "2"},     {"coincount", "100"},
                                                          {"tradecount", "3"}, {"rubycount", "10"}, {"bluegemcount", "85"},
                                                          {"sendername", "No name"}, {"os", "other"},
                                                          {"title", ""}};
  for (const auto& [name, value] : expected) EXPECT_EQ(ReportServerFixture::Field(stored[0], name), value) << name;
  const std::string listing = reports.Listing();
  EXPECT_NE(listing.find("/top/bluegemtrade_register"), std::string::npos) << "the server lists it";
  EXPECT_EQ(listing.find("LoginIdOfThePhone"), std::string::npos) << "the login identifier logs in: never reported";
}

}  // namespace
}  // namespace zt::economy
