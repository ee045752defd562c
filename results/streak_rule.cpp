/*
 * Advances the signed streak and the best win streak by one result: a loss turns 3 into -1, a win
 * turns -3 into 1.
 */
#include "results/streak_rule.h"

#include "results/record_arithmetic.h"

namespace zt::results {

int RensyoAfter(int rensyo, bool win) {
  if (win) return rensyo < 0 ? 1 : WrappingAdd(rensyo, 1);
  return rensyo < 0 ? WrappingAdd(rensyo, -1) : -1;
}

int RensyoRecordAfter(int record, int rensyoBefore, bool win) {
  if (!win) return record;
  if (record <= 0) return 1;
  const int reached = WrappingAdd(rensyoBefore, 1);
  return record < reached ? reached : record;
}

}  // namespace zt::results
