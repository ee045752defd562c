// The wallet's counters: defaults of a fresh install, credits that stop with the server's
// switch while debits go on, flushing, and the order in which red rubies are spent.
#include <gtest/gtest.h>

#include "economy/wallet/coin_and_ruby_manager.h"
#include "tests/economy/economy_device.h"

namespace zt::economy {
namespace {

using testing::EconomyDevice;

// A device with nothing stored starts at 100 coins because the coin counter has a default of its
// own, while the ruby counters fall back to zero.
TEST(Wallet, FreshInstallHoldsHundredCoinsAndNothingElse) {
  EconomyDevice phone;
  auto& wallet = CoinAndRubyManager::Instance(*phone.rt);
  EXPECT_EQ(wallet.GetCoinCount(), 100);
  EXPECT_EQ(wallet.GetBlueRubyCount(), 0);
  EXPECT_EQ(wallet.GetTotalRedRubyCount(), 0);
  EXPECT_EQ(wallet.gameObject().name(), "CoinAndRubyManager");
}

TEST(Wallet, CreditsAndDebitsAreStoredAndFlushedAtOnce) {
  EconomyDevice phone;
  auto& wallet = CoinAndRubyManager::Instance(*phone.rt);
  // The save count is taken after the wallet exists, so a flush made while setting it up is not
  // mistaken for one of the four below.
  const int before = phone.saves();
  wallet.PlusCoin(10);
  wallet.MinusCoin(30);
  wallet.PlusBlueRuby(5);
  wallet.MinusBlueRuby(2);
  EXPECT_EQ(phone.saves() - before, 4) << "each change flushes the obscured store";
  // These two lines read the store directly instead of asking the wallet, so they prove the new
  // values were written. Coins go 100 + 10 - 30 = 80 and blue rubies 0 + 5 - 2 = 3.
  EXPECT_EQ(keys::Read(phone.stores(), keys::coin_count), 80);
  EXPECT_EQ(keys::Read(phone.stores(), keys::blue_ruby_count), 3);
  EXPECT_EQ(wallet.GetCoinCount(), 80);
  EXPECT_EQ(wallet.GetBlueRubyCount(), 3);
}

TEST(Wallet, DebitHasNoFloor) {
  EconomyDevice phone;
  auto& wallet = CoinAndRubyManager::Instance(*phone.rt);
  // Neither debit clamps or refuses: 100 - 150 gives -50, and 0 - 1 gives -1. Code that must not
  // overdraw has to compare the balance with the price before it calls these.
  wallet.MinusCoin(150);
  wallet.MinusBlueRuby(1);
  EXPECT_EQ(wallet.GetCoinCount(), -50);
  EXPECT_EQ(wallet.GetBlueRubyCount(), -1);
}

TEST(Wallet, StopSwitchBlocksCreditsOnly) {
  EconomyDevice phone;
  keys::Write(phone.stores(), keys::stop_coin_and_shop, true);
  auto& wallet = CoinAndRubyManager::Instance(*phone.rt);
  wallet.PlusCoin(10);
  wallet.PlusBlueRuby(5);
  EXPECT_EQ(wallet.GetCoinCount(), 100);
  EXPECT_EQ(wallet.GetBlueRubyCount(), 0);
  EXPECT_FALSE(keys::Has(phone.stores(), keys::blue_ruby_count)) << "a refused credit writes nothing";
  // The debit goes through while the switch is still on. It also brings the count to 0, so the
  // credit of 7 further down must read as exactly 7.
  wallet.MinusCoin(100);
  EXPECT_EQ(wallet.GetCoinCount(), 0);
  // The switch is read at each call, so turning it off takes effect at once.
  keys::Write(phone.stores(), keys::stop_coin_and_shop, false);
  wallet.PlusCoin(7);
  EXPECT_EQ(wallet.GetCoinCount(), 7);
}

// One row of the spending table: the two counts before the spend, the amount, and the two counts
// expected afterwards.
struct RedRubyCase {
  int paid, free, spend;
  int paidAfter, freeAfter;
};

// Paid rubies cover as much of the spend as they can and free ones cover the rest. With 3 paid, 10
// free and 5 to spend, 3 come from paid and 2 from free, leaving 0 and 8. With -2 paid, the whole
// 5 comes from free, so 9 becomes 4.
TEST(Wallet, RedRubiesSpendPaidFirst) {
  const RedRubyCase cases[] = {
      {3, 10, 5, 0, 8},   // paid runs out, the rest from free
      {7, 10, 5, 2, 10},  // paid covers it all
      {0, 9, 5, 0, 4},    // nothing paid
      {5, 0, 5, 0, 0},    // paid exactly
      {-2, 9, 5, -2, 4},  // a negative paid count is left alone
  };
  for (const RedRubyCase& c : cases) {
    // Each row gets a new device, so counters left by one spend do not leak into the next row.
    EconomyDevice phone;
    keys::Write(phone.stores(), keys::red_paid_ruby_count, c.paid);
    keys::Write(phone.stores(), keys::red_ruby_count, c.free);
    // The iOS counter starts equal to the paid count, so a spend that lowered it too would show in
    // the last check of the loop.
    keys::Write(phone.stores(), keys::red_paid_ruby_count_ios, c.paid);
    auto& wallet = CoinAndRubyManager::Instance(*phone.rt);
    wallet.MinusRedRuby(c.spend);
    EXPECT_EQ(wallet.GetRedRubyCount_Paid(), c.paidAfter) << c.paid << "/" << c.free;
    EXPECT_EQ(wallet.GetRedRubyCount_Free(), c.freeAfter) << c.paid << "/" << c.free;
    EXPECT_EQ(wallet.GetRedRubyiOSPaidCount(), c.paid) << "per-platform counters never change";
  }
}

TEST(Wallet, TotalRedRubiesAreFreePlusPaidOnly) {
  EconomyDevice phone;
  keys::Write(phone.stores(), keys::red_ruby_count, 4);
  keys::Write(phone.stores(), keys::red_paid_ruby_count, 6);
  keys::Write(phone.stores(), keys::red_paid_ruby_count_ios, 6);
  keys::Write(phone.stores(), keys::red_paid_ruby_count_android, 3);
  auto& wallet = CoinAndRubyManager::Instance(*phone.rt);
  // Free 4 plus paid 6 makes 10. Adding the iOS 6 and the Android 3 as well would give 19,
  // counting paid rubies twice.
  EXPECT_EQ(wallet.GetTotalRedRubyCount(), 10);
  EXPECT_EQ(wallet.GetRedRubyAndroidPaidCount(), 3);
}

TEST(Wallet, OneInstanceAcrossScenes) {
  EconomyDevice phone;
  auto& first = CoinAndRubyManager::Instance(*phone.rt);
  first.PlusCoin(5);
  engine::GameObject& copy = phone.rt->CreateObject("CoinAndRubyManager");
  // A second component on another object marks itself as the duplicate and does not take over. The
  // instance stays the first one, with its 100 + 5 coins intact.
  auto* duplicate = copy.AddComponent<CoinAndRubyManager>();
  EXPECT_TRUE(duplicate->isDuplicate());
  EXPECT_EQ(&CoinAndRubyManager::Instance(*phone.rt), &first);
  EXPECT_EQ(CoinAndRubyManager::Instance(*phone.rt).GetCoinCount(), 105);
}

}  // namespace
}  // namespace zt::economy
