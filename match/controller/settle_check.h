// The settle check that ends every turn, as a decision over what it reads: once nothing is
// pending and the pile rests, the receiver of the last drop begins its turn (after the fix
// is applied) and the dropper sends its final positions.
#pragma once

namespace zt::match {

struct SettleFacts {
  bool gameEnded = false;
  bool verdictWait = false;     // a fall on this copy waits for the dropper's verdict
  bool hangingAnimal = false;   // own or the other's
  bool placing = false;         // a drop is still being placed
  bool pileAtRest = false;
  bool myTurn = false;          // this client received the last drop
  bool fixApplied = false;      // `positionChecked`
};

enum class SettleStep { Wait, BeginOwnTurn, SendFix };

SettleStep DecideSettle(const SettleFacts& facts);

}  // namespace zt::match
