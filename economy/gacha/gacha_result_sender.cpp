/*
 * Sends one gacha draw to the report server as a form, joining the draw's numbers with the details
 * of the current sender.
 */
#include "economy/gacha/gacha_result_sender.h"

#include "economy/reports/report_form_poster.h"

namespace zt::economy {

void GachaResultSender::PostGachaResult(int32_t resultanimal, int32_t resultspicy, int32_t coincount,
                                        int32_t gachacount) {
  const ReportSender sender = CurrentSender(runtime());
  // The values follow the struct's field order, which puts gachacount before coincount, the
  // reverse of this method's parameters; the 0 fills gachaspicy.
  const GachaResultReportInfo info{resultanimal, resultspicy, 0, gachacount, coincount, sender.sendermrxid,
                                   sender.senderplayfabid, sender.version, sender.os, sender.sendername, sender.title};
  platform::HttpFields fields = {
      {"resultanimal", std::to_string(info.resultanimal)}, {"resultspicy", std::to_string(info.resultspicy)},
      {"coincount", std::to_string(info.coincount)},       {"gachacount", std::to_string(info.gachacount)},
      {"gachaspicy", std::to_string(info.gachaspicy)},
  };
  // The sender's fields must be added before the list is moved into the post.
  AppendSender(fields, sender);
  PostReportForm(*this, std::string(kPath), std::move(fields));
}

}  // namespace zt::economy
