/*
 * Meters requests by key with buckets that refill lazily: Take works out from the elapsed time
 * what a key has regained, so no timer runs. Every 4096th Take also sweeps the table under the
 * same lock.
 */
#include "server/backend/token_buckets.h"

#include <algorithm>
#include <cmath>

namespace zt::server {

namespace {
constexpr size_t kSweepEvery = 4096;
}

int TokenBuckets::Take(const std::string& key, double now) {
  std::lock_guard lock(mutex_);
  if (++takesSinceSweep_ >= kSweepEvery) Sweep(now);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{rate_.burst, now});
  Bucket& b = it->second;
  if (!fresh) {
    // A clock that steps back never hands out tokens.
    b.tokens = std::min(rate_.burst, b.tokens + std::max(0.0, now - b.updated) * rate_.perSecond);
    b.updated = std::max(b.updated, now);
  }
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return 0;
  }
  // At 0.5 tokens a second with 0.25 left, (1 - 0.25) / 0.5 is 1.5, answered as 2.
  const double wait = (1.0 - b.tokens) / rate_.perSecond;
  return static_cast<int>(std::max(1.0, std::ceil(wait)));
}

// The caller holds mutex_. A bucket that would be full by now equals a fresh one.
void TokenBuckets::Sweep(double now) {
  takesSinceSweep_ = 0;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double full = it->second.tokens + std::max(0.0, now - it->second.updated) * rate_.perSecond;
    it = full >= rate_.burst ? buckets_.erase(it) : std::next(it);
  }
}

size_t TokenBuckets::size() const {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

}  // namespace zt::server
