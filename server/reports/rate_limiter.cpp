#include "server/reports/rate_limiter.h"

#include <algorithm>

namespace zt::server {

bool RateLimiter::Allow(const std::string& address, double nowSeconds, double& retryAfter) {
  std::lock_guard lock(mutex_);
  // Full buckets carry nothing a new one would not: drop them so the map stays small.
  if (buckets_.size() > 100000) {
    std::erase_if(buckets_, [&](const auto& entry) {
      return entry.second.tokens + (nowSeconds - entry.second.updated) * perSecond_ >= burst_;
    });
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, nowSeconds});
  Bucket& b = it->second;
  if (!fresh) {
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, nowSeconds - b.updated) * perSecond_);
    b.updated = nowSeconds;
  }
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return true;
  }
  retryAfter = perSecond_ > 0 ? (1.0 - b.tokens) / perSecond_ : 60.0;
  return false;
}

}  // namespace zt::server
