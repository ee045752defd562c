// The guard between network time and the rewards paid on it: it remembers the latest time a
// payout used and turns any earlier reading into "no time", so a clock set back (by a
// server, or by someone moving it) can never open a reward a second time.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zt::platform {

class NetworkClock {
 public:
  // `paidThrough`: the latest time already used for a payout, e.g. read back from a store
  // when the device starts; the guard itself keeps it in memory only.
  explicit NetworkClock(int64_t paidThrough = 0) : paidThrough_(std::max<int64_t>(0, paidThrough)) {}

  // The network time (seconds since 1900) a reward may be decided on: the reading itself, or
  // 0, the value of a failed query, when it is earlier than a time a payout used. The same
  // second again is allowed: the rules' own intervals keep that from paying twice.
  int64_t Usable(int64_t secondsSince1900) const {
    if (secondsSince1900 <= 0 || secondsSince1900 < paidThrough_) return 0;
    return secondsSince1900;
  }
  // Records a payout made on `secondsSince1900`; an earlier time never lowers the mark.
  void MarkPaid(int64_t secondsSince1900) { paidThrough_ = std::max(paidThrough_, secondsSince1900); }
  int64_t paidThrough() const { return paidThrough_; }

 private:
  int64_t paidThrough_;
};

}  // namespace zt::platform
