// The wallet: coins, blue gems and red rubies, kept as six counters in the obscured store.
// It holds nothing itself; every call reads or writes the store, so a balance read from any
// scene is the one just written. Credits stop while the server's coin-and-shop switch is on.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/keys/key_types.h"
#include "engine/singleton.h"

namespace zt::economy {

class CoinAndRubyManager final : public engine::SingletonComponent<CoinAndRubyManager> {
 public:
  static constexpr std::string_view kInstanceObjectName = "CoinAndRubyManager";

  int32_t GetCoinCount() const;
  // Both credits do nothing while `isStopCoinAndShop` holds; both flush the store.
  void PlusCoin(int32_t plus);
  // No floor and no stop-switch check: callers check the balance before they debit.
  void MinusCoin(int32_t minus);

  int32_t GetBlueRubyCount() const;
  void PlusBlueRuby(int32_t plus);
  void MinusBlueRuby(int32_t minus);

  int32_t GetRedRubyCount_Free() const;
  int32_t GetRedRubyCount_Paid() const;
  int32_t GetRedRubyiOSPaidCount() const;
  int32_t GetRedRubyAndroidPaidCount() const;
  // Free plus paid; the per-platform paid counters are part of the paid one, not added.
  int32_t GetTotalRedRubyCount() const;
  // Paid rubies go first, then free ones; the per-platform counters never change. Does not
  // flush, as the earlier game did not.
  void MinusRedRuby(int32_t minus);

 private:
  bool CreditsStopped() const;
  void Credit(const core::keys::ObscuredKey<int>& key, int32_t plus);
  void Debit(const core::keys::ObscuredKey<int>& key, int32_t minus);
};

}  // namespace zt::economy
