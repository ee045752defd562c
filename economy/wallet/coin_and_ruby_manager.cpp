/*
 * Keeps the currency balances by reading and writing counters in the obscured store, with no copy
 * in memory. Coins and blue gems share one path: Credit and Debit pick the counter by key and
 * AddAndFlush changes and saves it. Red rubies are spent by a path of their own, since one price
 * may draw on two counters.
 */
#include "economy/wallet/coin_and_ruby_manager.h"

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"

namespace zt::economy {

namespace keys = core::keys;

namespace {

// Wraps instead of overflowing: a counter near the limit is a tampered one, and wrapping is
// what the 32-bit arithmetic of the stored counters always did.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Goes through unsigned because signed overflow is undefined in C++.
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

void AddAndFlush(platform::Stores& stores, const keys::ObscuredKey<int>& key, int32_t delta) {
  keys::Write(stores, key, Add(keys::Read(stores, key), delta));
  stores.obscured->Save();
}

}  // namespace

bool CoinAndRubyManager::CreditsStopped() const { return core::QZMrxConfig::Instance(runtime()).isStopCoinAndShop(); }

// A stopped credit is dropped, not kept for later, and the caller is not told.
void CoinAndRubyManager::Credit(const core::keys::ObscuredKey<int>& key, int32_t plus) {
  if (CreditsStopped()) return;
  AddAndFlush(core::StoresOf(runtime()), key, plus);
}

// Subtracts by adding the negated amount. Nothing stops at zero: a debit of 50 from 30 stores -20.
void CoinAndRubyManager::Debit(const core::keys::ObscuredKey<int>& key, int32_t minus) {
  AddAndFlush(core::StoresOf(runtime()), key, Sub(0, minus));
}

int32_t CoinAndRubyManager::GetCoinCount() const { return keys::Read(core::StoresOf(runtime()), keys::coin_count); }
void CoinAndRubyManager::PlusCoin(int32_t plus) { Credit(keys::coin_count, plus); }
void CoinAndRubyManager::MinusCoin(int32_t minus) { Debit(keys::coin_count, minus); }

int32_t CoinAndRubyManager::GetBlueRubyCount() const {
  return keys::Read(core::StoresOf(runtime()), keys::blue_ruby_count);
}
void CoinAndRubyManager::PlusBlueRuby(int32_t plus) { Credit(keys::blue_ruby_count, plus); }
void CoinAndRubyManager::MinusBlueRuby(int32_t minus) { Debit(keys::blue_ruby_count, minus); }

int32_t CoinAndRubyManager::GetRedRubyCount_Free() const {
  return keys::Read(core::StoresOf(runtime()), keys::red_ruby_count);
}
int32_t CoinAndRubyManager::GetRedRubyCount_Paid() const {
  return keys::Read(core::StoresOf(runtime()), keys::red_paid_ruby_count);
}
int32_t CoinAndRubyManager::GetRedRubyiOSPaidCount() const {
  return keys::Read(core::StoresOf(runtime()), keys::red_paid_ruby_count_ios);
}
int32_t CoinAndRubyManager::GetRedRubyAndroidPaidCount() const {
  return keys::Read(core::StoresOf(runtime()), keys::red_paid_ruby_count_android);
}
// The figure to compare with a price before MinusRedRuby, which may take from both counters.
int32_t CoinAndRubyManager::GetTotalRedRubyCount() const { return Add(GetRedRubyCount_Free(), GetRedRubyCount_Paid()); }

void CoinAndRubyManager::MinusRedRuby(int32_t minus) {
  platform::Stores& stores = core::StoresOf(runtime());
  const int32_t free = keys::Read(stores, keys::red_ruby_count);
  const int32_t paid = keys::Read(stores, keys::red_paid_ruby_count);
  // With no paid rubies the free counter bears the whole price, and a negative paid count is left
  // as it is instead of raising the price.
  if (paid <= 0) {
    keys::Write(stores, keys::red_ruby_count, Sub(free, minus));
  } else if (paid >= minus) {
    keys::Write(stores, keys::red_paid_ruby_count, Sub(paid, minus));
  } else {
    keys::Write(stores, keys::red_paid_ruby_count, 0);
    // Free rubies cover only what paid ones could not: with 30 paid, 100 free and a price of 50,
    // paid becomes 0 and free 100 - (50 - 30) = 80.
    keys::Write(stores, keys::red_ruby_count, Sub(free, Sub(minus, paid)));
  }
}

}  // namespace zt::economy
