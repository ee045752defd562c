/*
 * Turns one finished gem trade into a form and hands it to the shared report poster. The wallet is
 * read during the call, so the caller must take the price before calling, or the balances sent
 * would be those before the trade.
 */
#include "economy/shop/blue_gem_trade_info_sender.h"

#include <string>

#include "economy/reports/report_form_poster.h"
#include "economy/wallet/coin_and_ruby_manager.h"

namespace zt::economy {

void BlueGemTradeInfoSender::PostBlueGemTradeResult(int32_t resultanimal, int32_t resultspicy, int32_t tradecount) {
  const CoinAndRubyManager& wallet = CoinAndRubyManager::Instance(runtime());
  platform::HttpFields fields = {
      {"animal", std::to_string(resultanimal)},
      {"spicy", std::to_string(resultspicy)},
      {"coincount", std::to_string(wallet.GetCoinCount())},
      {"tradecount", std::to_string(tradecount)},
      {"rubycount", std::to_string(wallet.GetTotalRedRubyCount())},
      {"bluegemcount", std::to_string(wallet.GetBlueRubyCount())},
  };
  // Appended last, because a report ends with the sender's fields.
  AppendSender(fields, CurrentSender(runtime()));
  PostReportForm(*this, std::string(kPath), std::move(fields));
}

}  // namespace zt::economy
