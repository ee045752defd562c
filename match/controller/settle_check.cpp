#include "match/controller/settle_check.h"

namespace zt::match {

SettleStep DecideSettle(const SettleFacts& f) {
  if (f.gameEnded || f.verdictWait || f.hangingAnimal || f.placing || !f.pileAtRest) return SettleStep::Wait;
  // The receiver waits for the fix; the dropper sends it once, before the fix is applied.
  if (f.myTurn) return f.fixApplied ? SettleStep::BeginOwnTurn : SettleStep::Wait;
  return f.fixApplied ? SettleStep::Wait : SettleStep::SendFix;
}

}  // namespace zt::match
