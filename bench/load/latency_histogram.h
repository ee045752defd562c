// Latencies in microseconds on a logarithmic scale of 16 buckets per power of two (about
// 4 % apart): small enough to keep one per thread, exact enough for p50 and p99.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace zt::load {

class LatencyHistogram {
 public:
  void Add(uint64_t micros) {
    ++buckets_[Bucket(micros)];
    ++count_;
  }
  void Merge(const LatencyHistogram& other) {
    for (size_t i = 0; i < buckets_.size(); ++i) buckets_[i] += other.buckets_[i];
    count_ += other.count_;
  }
  uint64_t count() const { return count_; }
  // The upper edge of the bucket holding the q-th quantile; 0 when empty.
  uint64_t Quantile(double q) const {
    if (count_ == 0) return 0;
    const auto rank = static_cast<uint64_t>(q * static_cast<double>(count_ - 1)) + 1;
    uint64_t seen = 0;
    for (size_t i = 0; i < buckets_.size(); ++i) {
      seen += buckets_[i];
      if (seen >= rank) return UpperEdge(i);
    }
    return UpperEdge(buckets_.size() - 1);
  }

 private:
  static constexpr int kSub = 16;
  static size_t Bucket(uint64_t v) {
    if (v < kSub) return static_cast<size_t>(v);
    const int exponent = std::bit_width(v) - 1;  // v in [2^e, 2^(e+1))
    const uint64_t sub = (v >> (exponent - 4)) & (kSub - 1);
    const size_t b = static_cast<size_t>((exponent - 3) * kSub) + static_cast<size_t>(sub);
    return b < kBuckets ? b : kBuckets - 1;
  }
  static uint64_t UpperEdge(size_t b) {
    if (b < kSub) return b;
    const int exponent = static_cast<int>(b / kSub) + 3;
    const uint64_t sub = b % kSub;
    return ((kSub + sub + 1) << (exponent - 4)) - 1;
  }
  static constexpr size_t kBuckets = 40 * kSub;
  std::array<uint64_t, kBuckets> buckets_{};
  uint64_t count_ = 0;
};

}  // namespace zt::load
