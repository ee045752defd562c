/*
 * Tests object names against a fixed list and computes an animal's hanging height from its
 * arguments alone, with a deduction for one animal number.
 */
#include "match/animals/animal_special_cases.h"

#include <algorithm>
#include <array>

namespace zt::match {

namespace {
// The size must follow the list: a spare slot would be an empty view and match an empty name.
constexpr std::array<std::string_view, 7> kSmallAnimalObjectNames = {
    "animal9(Clone)",  "animal11(Clone)", "animal14(Clone)", "animal24(Clone)",
    "animal26(Clone)", "animal27(Clone)", "animal30(Clone)"};
}  // namespace

bool IsSmallAnimalObjectName(std::string_view objectName) {
  return std::find(kSmallAnimalObjectNames.begin(), kSmallAnimalObjectNames.end(), objectName) !=
         kSmallAnimalObjectNames.end();
}

float HangingHeightReduction(int animalNum, float spriteExtentY, float scaleY) {
  return animalNum == kHorseAnimalNumber ? spriteExtentY * scaleY * 0.5f : 0.0f;
}

float HangingHeight(float probeHeight, engine::Vec2 spriteExtents, float scaleY, int animalNum) {
  // An exact comparison: only a probe result of precisely 1.0 keeps the fixed height.
  const float base = probeHeight == 1.0f
                         ? 1.0f
                         : probeHeight + 0.9f * std::max(spriteExtents.x, spriteExtents.y);
  // With a probe of 2.0, extents of 1.0 by 1.5 and scale 1.0, base is 3.35; the horse loses 0.75
  // and hangs at 2.6.
  return base - HangingHeightReduction(animalNum, spriteExtents.y, scaleY);
}

}  // namespace zt::match
