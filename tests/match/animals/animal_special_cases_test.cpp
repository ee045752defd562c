#include "match/animals/animal_special_cases.h"

#include <gtest/gtest.h>

namespace zt::match {
namespace {

TEST(AnimalSpecialCases, SmallAnimalsByCopyName) {
  for (const char* name : {"animal9(Clone)", "animal11(Clone)", "animal14(Clone)", "animal24(Clone)",
                           "animal26(Clone)", "animal27(Clone)", "animal30(Clone)"})
    EXPECT_TRUE(IsSmallAnimalObjectName(name)) << name;
  // Same species under another number, the bare template name and near misses are not small.
  for (const char* name : {"animal84(Clone)", "animal9", "animal90(Clone)", "animal1(Clone)", "animal9 (Clone)",
                           "hiyoko(Clone)", ""})
    EXPECT_FALSE(IsSmallAnimalObjectName(name)) << name;
}

TEST(AnimalSpecialCases, HangingHeight) {
  struct Case {
    float probe;
    engine::Vec2 extents;
    float scaleY;
    int num;
    float expected;
  };
  const Case cases[] = {
      {1.0f, {0.5f, 0.8f}, 1.0f, 0, 1.0f},                      // a probe of exactly 1.0 keeps 1.0
      {1.12f, {0.5f, 0.8f}, 1.0f, 0, 1.12f + 0.72f},            // the larger half-size counts
      {3.0f, {1.2f, 0.4f}, 1.0f, 8, 3.0f + 1.08f},
      {3.0f, {0.9f, 1.0f}, 1.0f, 35, 3.0f + 0.9f - 0.5f},       // the horse hangs lower
      {3.0f, {0.9f, 1.0f}, 1.2f, 35, 3.0f + 0.9f - 0.6f},       // by its scaled vertical extent
      {1.0f, {0.9f, 1.0f}, 1.0f, 35, 0.5f},
      {3.0f, {0.9f, 1.0f}, 1.0f, 56, 3.9f},                     // the other horse does not
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(HangingHeight(c.probe, c.extents, c.scaleY, c.num), c.expected);
  EXPECT_FLOAT_EQ(HangingHeightReduction(35, 1.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(HangingHeightReduction(36, 1.0f, 2.0f), 0.0f);
}

}  // namespace
}  // namespace zt::match
