// Reports every gem trade to the report server ("/top/bluegemtrade_register").
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/singleton.h"

namespace zt::economy {

class BlueGemTradeInfoSender final : public engine::SingletonComponent<BlueGemTradeInfoSender> {
 public:
  static constexpr std::string_view kInstanceObjectName = "BlueGemTradeInfoSender";
  static constexpr std::string_view kPath = "/top/bluegemtrade_register";

  // Coins, blue gems and red rubies are read as they are now, after the trade.
  void PostBlueGemTradeResult(int32_t resultanimal, int32_t resultspicy, int32_t tradecount);
};

}  // namespace zt::economy
