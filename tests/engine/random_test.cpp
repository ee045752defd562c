/*
 * Checks that Random repeats its sequence for a seed and how its int and float ranges treat their
 * bounds.
 */
#include <gtest/gtest.h>

#include "engine/random.h"

namespace zt::engine {
namespace {

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    // Different seeds may agree on single draws, so one difference in 100 is enough.
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, IntRangeExcludesTheUpperBoundAndFloatRangeIncludesIt) {
  Random r(7);
  bool sawLow = false, sawHighMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    sawLow |= v == 3;
    sawHighMinusOne |= v == 5;
    const float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow && sawHighMinusOne);
  // An empty or reversed int range returns its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
}

}  // namespace
}  // namespace zt::engine
