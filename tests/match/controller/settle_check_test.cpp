// The settle check's decision from what it reads.
#include <gtest/gtest.h>

#include "match/controller/settle_check.h"

namespace zt::match {
namespace {

// Checks DecideSettle, whose answer depends only on the facts passed in. Each case starts from a
// resting pile and changes just what it names; the unchanged base is the dropper's, which sends
// the fix. The turn has already passed when the check runs, so myTurn marks the receiver.
TEST(SettleCheck, TheReceiverBeginsAfterTheFixAndTheDropperSendsItOnce) {
  SettleFacts resting;
  resting.pileAtRest = true;
  struct Case {
    const char* what;
    void (*change)(SettleFacts&);
    SettleStep expected;
  };
  const Case cases[] = {
      {"receiver, fix applied", [](SettleFacts& f) { f.myTurn = f.fixApplied = true; }, SettleStep::BeginOwnTurn},
      {"receiver, fix on its way", [](SettleFacts& f) { f.myTurn = true; }, SettleStep::Wait},
      {"dropper, at rest", [](SettleFacts&) {}, SettleStep::SendFix},
      {"dropper after the fix", [](SettleFacts& f) { f.fixApplied = true; }, SettleStep::Wait},
      {"still moving", [](SettleFacts& f) { f.pileAtRest = false; }, SettleStep::Wait},
      {"an animal hangs", [](SettleFacts& f) { f.hangingAnimal = true; }, SettleStep::Wait},
      {"a drop is being placed", [](SettleFacts& f) { f.placing = true; }, SettleStep::Wait},
      {"a verdict is awaited",
       [](SettleFacts& f) {
         f.verdictWait = true;
         // These two flags alone give BeginOwnTurn, as in the first case, so the Wait here comes
         // from the awaited verdict.
         f.myTurn = f.fixApplied = true;
       },
       SettleStep::Wait},
      {"the match is over", [](SettleFacts& f) { f.gameEnded = true; }, SettleStep::Wait},
  };
  for (const Case& c : cases) {
    SettleFacts f = resting;
    c.change(f);
    EXPECT_EQ(DecideSettle(f), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zt::match
