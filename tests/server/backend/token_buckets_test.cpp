// Token buckets: the burst, the refill, separate keys, a clock stepping back, and the sweep
// of idle buckets.
#include "server/backend/token_buckets.h"

#include <gtest/gtest.h>

namespace zt::server {
namespace {

TEST(TokenBuckets, BurstThenRefillPerKey) {
  TokenBuckets b({2, 4});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Take("a", 100), 0) << i;
  EXPECT_EQ(b.Take("a", 100), 1);
  EXPECT_EQ(b.Take("b", 100), 0);  // another key has its own bucket
  EXPECT_EQ(b.Take("a", 100.5), 0);
  EXPECT_EQ(b.Take("a", 100.5), 1);
  // A clock that steps back gives nothing.
  EXPECT_EQ(b.Take("a", 50), 1);
  // Long idle refills to the burst, no further.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Take("a", 1000), 0) << i;
  EXPECT_NE(b.Take("a", 1000), 0);
}

TEST(TokenBuckets, SlowRatesSayHowLongToWait) {
  TokenBuckets b({0.1, 1});
  EXPECT_EQ(b.Take("k", 0), 0);
  EXPECT_EQ(b.Take("k", 0), 10);
  EXPECT_EQ(b.Take("k", 5), 5);
  EXPECT_EQ(b.Take("k", 10), 0);
}

TEST(TokenBuckets, IdleFullBucketsAreDropped) {
  TokenBuckets b({1, 1});
  for (int i = 0; i < 5000; ++i) b.Take("addr" + std::to_string(i), 0);
  EXPECT_GT(b.size(), 4000u);
  for (int i = 0; i < 5000; ++i) b.Take("later" + std::to_string(i % 10), 100);
  EXPECT_LT(b.size(), 1000u);
}

}  // namespace
}  // namespace zt::server
