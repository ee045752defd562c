// The signed streak ("Rensyo": +n after n wins in a row, -n after n losses) and the best
// win streak ("RensyoRecord") after one more result.
#pragma once

namespace zt::results {

int RensyoAfter(int rensyo, bool win);
// `rensyoBefore` is the streak before this result. A loss leaves the record as it is; a
// win that ends a losing streak never lowers an earlier positive record.
int RensyoRecordAfter(int record, int rensyoBefore, bool win);

}  // namespace zt::results
