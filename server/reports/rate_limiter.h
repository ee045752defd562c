// Posts allowed per address: a bucket of `burst` posts that refills at `perMinute`, so a
// client that loops cannot fill the store. The clock is passed in, for tests.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zt::server {

class RateLimiter {
 public:
  RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}
  // True when the address may post now (and counts the post); otherwise false, with the
  // seconds until it may in `retryAfter`.
  bool Allow(const std::string& address, double nowSeconds, double& retryAfter);

 private:
  struct Bucket {
    double tokens = 0;
    double updated = 0;
  };
  std::mutex mutex_;
  double perSecond_;
  double burst_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace zt::server
