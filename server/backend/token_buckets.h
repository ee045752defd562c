// Token buckets by key (an address, an account): each key may spend `burst` requests at once
// and regains `perSecond` a second. Idle full buckets are dropped so the table stays small.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zt::server {

struct BucketRate {
  double perSecond = 1;
  double burst = 1;
};

class TokenBuckets {
 public:
  explicit TokenBuckets(BucketRate rate) : rate_(rate) {}

  // Takes one token for `key` at time `now` (seconds); 0 when taken, otherwise the whole
  // seconds to wait before one is there (at least 1).
  int Take(const std::string& key, double now);

  size_t size() const;

 private:
  struct Bucket {
    double tokens;
    double updated;
  };
  void Sweep(double now);

  BucketRate rate_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  size_t takesSinceSweep_ = 0;
};

}  // namespace zt::server
