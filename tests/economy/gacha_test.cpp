// The gacha: its odds over many seeded draws, the price and the refusal below it, repeats
// paying blue gems instead of growing the collection, the draw that blocks the screen for
// its 4.3 s, and the report each draw posts to the report server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "economy/collection/my_emote_animal_list_manager.h"
#include "economy/gacha/emote_get_manager.h"
#include "economy/gacha/gacha_table.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/ui/label.h"
#include "tests/economy/report_server_fixture.h"

namespace zt::economy {
namespace {

using testing::EconomyDevice;
using testing::ReportServerFixture;

// Checks the gacha at two levels: the bare draw function, sampled in bulk with fixed seeds, and
// the whole view, driven by button presses on an in-memory device. GachaPhone builds and opens the
// view. A press pays, draws and stores the prize at once, while the card and the release of the
// buttons follow as the test advances the runtime's time. A test that draws repeatedly must
// therefore advance past kDrawEndsAt between presses, or the next press is ignored. This helper
// accepts a count within four standard deviations of its binomial mean, which leaves room for
// chance but not for a clearly wrong probability.
void ExpectWithinFourSigma(int observed, int draws, double p, const std::string& what) {
  const double mean = draws * p, sd = std::sqrt(draws * p * (1 - p));
  EXPECT_NEAR(observed, mean, 4 * sd) << what;
}

TEST(GachaOdds, EachSlotOneInFiveEachAnimalOneInTen) {
  constexpr int kDraws = 50000;
  // Fixed seeds make each run draw the same sequence, so the statistical checks cannot pass one
  // time and fail the next.
  for (uint64_t seed : {1ULL, 0x5eed5eedULL, 987654321ULL}) {
    engine::Random random(seed);
    std::map<int, int> slots, animals;
    std::map<std::pair<int, int>, int> pairs;
    for (int i = 0; i < kDraws; ++i) {
      const GachaResult r = DrawGachaResult(random);
      ASSERT_EQ(r.animal, kGachaPool[r.poolIndex]);
      ++slots[SlotNumber(r.slot)];
      ++animals[r.animal];
      ++pairs[{SlotNumber(r.slot), r.animal}];
    }
    // The sizes are asserted first because the loops below visit just the keys that occurred; a
    // slot or animal that never came up would otherwise go unnoticed.
    ASSERT_EQ(slots.size(), 5u) << "every slot occurs";
    ASSERT_EQ(animals.size(), 10u) << "every prize occurs, nothing else";
    // For 50000 draws at 0.2 the mean is 10000 and the deviation about 89, so a slot may be off by
    // about 358.
    for (auto [slot, n] : slots) ExpectWithinFourSigma(n, kDraws, 0.2, "slot " + std::to_string(slot));
    for (auto [animal, n] : animals) ExpectWithinFourSigma(n, kDraws, 0.1, "animal " + std::to_string(animal));
    // 0.02 is 0.2 times 0.1: slot and animal must be independent, which the separate counts above
    // could not show.
    for (auto [pair, n] : pairs) ExpectWithinFourSigma(n, kDraws, 0.02, "pair");
    // Together with the size of 10, this means the prizes are exactly the animals 7 to 16.
    EXPECT_TRUE(std::all_of(animals.begin(), animals.end(), [](auto& a) { return a.first >= 7 && a.first <= 16; }));
  }
}

TEST(GachaTexts, NamesAndWinTextsByLanguage) {
  EXPECT_EQ(ReturnAnimalName(11).For(core::MRXLanguage::Japanese), "ライオン");
  EXPECT_EQ(ReturnAnimalName(11).For(core::MRXLanguage::Korean), "라이온");
  EXPECT_EQ(ReturnAnimalName(8).For(core::MRXLanguage::Deutsch), "Sea turtle");
  // Animal 17 is outside the gacha's prizes, and its name comes back empty instead of failing.
  EXPECT_EQ(ReturnAnimalName(17).For(core::MRXLanguage::English), "");
  EXPECT_EQ(GachaWinText(EmoteAndIconSpicy::Icon).For(core::MRXLanguage::English), "New Icon！");
  EXPECT_EQ(GachaWinText(EmoteAndIconSpicy::Fire).For(core::MRXLanguage::Japanese), "エモートを獲得！");
  EXPECT_EQ(ResultAnimalOffset(2, false).y, -72.97f);
  EXPECT_EQ(ResultAnimalOffset(4, true).y, -42.9f) << "the lion sits lower at the centre";
}

// A phone with the gacha view already opened. The scene builder stores the view's address through
// the captured `this`, so the object must stay where it was constructed.
struct GachaPhone : EconomyDevice {
  EmoteGetManager* gacha = nullptr;
  explicit GachaPhone(uint64_t seed = 7, bool withHttp = false) : EconomyDevice(seed, withHttp) {
    rt->RegisterScene("TitleScene", [this](engine::Runtime& r) { gacha = &BuildEmoteGetView(r); });
    rt->LoadSceneNow("TitleScene");
    gacha->ShowButtonPressed();
  }
  CoinAndRubyManager& wallet() { return CoinAndRubyManager::Instance(*rt); }
  MyEmoteAnimalListManager& owned() { return MyEmoteAnimalListManager::Instance(*rt); }
};

TEST(Gacha, NeedsAHundredCoins) {
  GachaPhone phone;
  // One coin short of the price: the press must change neither the balance nor the draw count.
  keys::Write(phone.stores(), keys::coin_count, 99);
  phone.gacha->PlayGachaButtonPressed();
  EXPECT_FALSE(phone.gacha->gachaPlaying);
  EXPECT_EQ(phone.wallet().GetCoinCount(), 99);
  EXPECT_EQ(keys::Read(phone.stores(), keys::gacha_count_normal), 0);

  // The same phone is used again, which also shows that a refused press does not leave the view
  // blocked.
  keys::Write(phone.stores(), keys::coin_count, 100);
  phone.gacha->PlayGachaButtonPressed();
  EXPECT_TRUE(phone.gacha->gachaPlaying);
  EXPECT_EQ(phone.wallet().GetCoinCount(), 0);
  EXPECT_EQ(keys::Read(phone.stores(), keys::gacha_count_normal), 1);
  auto* coinText = phone.rt->FindIncludingInactive("GachaCoinText")->GetComponent<engine::Label>();
  EXPECT_EQ(coinText->text, "0");
}

TEST(Gacha, ANewPairJoinsItsSlotBeforeAnyAnimation) {
  GachaPhone phone;
  // No coins are written here; the new phone's starting balance pays for this draw.
  phone.gacha->PlayGachaButtonPressed();
  const GachaResult r = phone.gacha->lastResult;
  EXPECT_EQ(phone.gacha->resultSpicyNum, SlotNumber(r.slot));
  EXPECT_EQ(phone.gacha->resultAnimalSpicyNum, r.animal);
  EXPECT_FALSE(phone.gacha->lastWasRepeat);
  // Time has not advanced since the press, so the prize does not depend on the animation running
  // to its end.
  EXPECT_EQ(phone.owned().GetHavingEmoteList_New(r.slot), std::vector<int>{r.animal}) << "stored at the press";
  EXPECT_EQ(phone.wallet().GetBlueRubyCount(), 0);
}

TEST(Gacha, RepeatsPayFiveBlueGemsAndLeaveTheListsAlone) {
  GachaPhone phone(11);
  // Owning each of the 50 pairs makes any draw a repeat, whatever the seed gives.
  for (EmoteAndIconSpicy slot : kAllSlots)
    for (int animal : kGachaPool) phone.owned().GetNewEmoteAction(slot, animal);
  keys::Write(phone.stores(), keys::coin_count, 300);
  for (int draw = 0; draw < 3; ++draw) {
    phone.gacha->PlayGachaButtonPressed();
    EXPECT_TRUE(phone.gacha->lastWasRepeat);
    // Runs just past the end of the draw in steps of 0.05 s; without it the next press would be
    // ignored and the totals below would fall short.
    phone.rt->Advance(EmoteGetManager::kDrawEndsAt + 0.1f, 0.05f);
  }
  // Three repeats at 5 gems give 15, and three draws at 100 use up the 300 coins.
  EXPECT_EQ(phone.wallet().GetBlueRubyCount(), 15);
  EXPECT_EQ(phone.wallet().GetCoinCount(), 0);
  for (EmoteAndIconSpicy slot : kAllSlots) EXPECT_EQ(phone.owned().GetHavingEmoteList_New(slot).size(), kGachaPool.size());
  EXPECT_TRUE(phone.rt->FindIncludingInactive("RubyChangedText")->activeSelf());
}

TEST(Gacha, ADrawBlocksPressesAndClosingUntilItEnds) {
  GachaPhone phone;
  keys::Write(phone.stores(), keys::coin_count, 500);
  phone.gacha->PlayGachaButtonPressed();
  phone.gacha->PlayGachaButtonPressed();
  EXPECT_EQ(phone.wallet().GetCoinCount(), 400) << "a second press during the draw is ignored";
  phone.gacha->CloseButtonPressed();
  EXPECT_TRUE(phone.gacha->gameObject().activeSelf()) << "no closing during the draw";
  // The card is still hidden here, so the lookup has to include inactive objects.
  engine::GameObject* card = phone.rt->FindIncludingInactive("ResultCard");
  phone.rt->Advance(3.0f, 0.05f);
  EXPECT_FALSE(card->activeSelf()) << "the card shows at 3.15 s";
  // Brings the time to 3.6 s: past the card's 3.15 s, but before the draw ends at 4.3 s, so the
  // card shows while presses are still blocked.
  phone.rt->Advance(0.6f, 0.05f);
  EXPECT_TRUE(card->activeSelf());
  auto* win = phone.rt->FindIncludingInactive("ResultWinText");
  EXPECT_TRUE(win->activeSelf());
  EXPECT_EQ(win->GetComponent<engine::Label>()->text,
            phone.gacha->lastResult.slot == EmoteAndIconSpicy::Icon ? "New Icon！" : "New Emote！");
  EXPECT_TRUE(phone.gacha->gachaPlaying);
  // 4.4 s in total, just past the end, and closing works again.
  phone.rt->Advance(0.8f, 0.05f);
  EXPECT_FALSE(phone.gacha->gachaPlaying);
  phone.gacha->CloseButtonPressed();
  EXPECT_FALSE(phone.gacha->gameObject().activeSelf());
}

TEST(Gacha, EachDrawIsReportedWithTheBalanceAndCountBeforeIt) {
  // Declared before the phone so that it is destroyed after it, and the server outlives the
  // runtime that posts to it.
  ReportServerFixture reports;
  ASSERT_TRUE(reports.started());
  GachaPhone phone(3, true);
  reports.Use(*phone.rt);
  // Japanese letters, spaces and an ampersand test that the name reaches the server unchanged.
  keys::Write(phone.stores(), keys::PlayerName, "はなこ & co");
  keys::Write(phone.stores(), keys::coin_count, 250);
  keys::Write(phone.stores(), keys::mrxplayfabid2, "LoginIdOfThePhone");
  phone.gacha->PlayGachaButtonPressed();
  // Copied now, because the second press replaces lastResult before the reports are compared.
  const GachaResult first = phone.gacha->lastResult;
  // The first draw has to end before the second press can count.
  phone.rt->Advance(EmoteGetManager::kDrawEndsAt + 0.1f, 0.05f);
  phone.gacha->PlayGachaButtonPressed();
  const auto stored = reports.RunUntilStored(*phone.rt, 2);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].path, "/top/gacharesult_register");
  EXPECT_EQ(ReportServerFixture::FieldNames(stored[0]),
            (std::vector<std::string>{"resultanimal", "resultspicy", "coincount", "gachacount", "gachaspicy",
                                      "sendermrxid", "senderplayfabid", "version", "os", "sendername", "title"}));
  EXPECT_EQ(ReportServerFixture::Field(stored[0], "resultanimal"), std::to_string(first.animal));
  EXPECT_EQ(ReportServerFixture::Field(stored[0], "resultspicy"), std::to_string(SlotNumber(first.slot)));
  // Unlike the gem trade's report, this one holds the values from before the draw: 250 coins and
  // count 0 first, then 150 and 1.
  EXPECT_EQ(ReportServerFixture::Field(stored[0], "coincount"), "250");
  EXPECT_EQ(ReportServerFixture::Field(stored[0], "gachacount"), "0");
  EXPECT_EQ(ReportServerFixture::Field(stored[1], "coincount"), "150");
  EXPECT_EQ(ReportServerFixture::Field(stored[1], "gachacount"), "1");
  EXPECT_EQ(ReportServerFixture::Field(stored[0], "gachaspicy"), "0");
  EXPECT_EQ(ReportServerFixture::Field(stored[0], "sendername"), "はなこ & co");
  EXPECT_FALSE(ReportServerFixture::Field(stored[0], "sendermrxid").empty());
  EXPECT_EQ(ReportServerFixture::Field(stored[0], "title"), "") << "the login identifier logs in: never reported";
  const std::string listing = reports.Listing();
  EXPECT_EQ(listing.find("LoginIdOfThePhone"), std::string::npos) << listing;
  // The listing has one line for each stored report, so two draws give two line breaks.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 2) << listing;
  EXPECT_NE(listing.find("/top/gacharesult_register"), std::string::npos) << listing;
}

}  // namespace
}  // namespace zt::economy
