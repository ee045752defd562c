// Per-animal exceptions of the turn: the small animals that never give the strong haptic
// pulse, and the horse that hangs lower than its sprite suggests.
#pragma once

#include <string_view>

#include "engine/math.h"

namespace zt::match {

inline constexpr int kHorseAnimalNumber = 35;

// True for the placed copies "animal9(Clone)", "animal11(Clone)", "animal14(Clone)",
// "animal24(Clone)", "animal26(Clone)", "animal27(Clone)" and "animal30(Clone)".
bool IsSmallAnimalObjectName(std::string_view objectName);

// How much lower than the sprite rule an animal hangs: half its vertical extent times its
// vertical scale for the horse, whose long legs would otherwise leave it far above the tower.
float HangingHeightReduction(int animalNum, float spriteExtentY, float scaleY);

// The hanging height over a tower whose probe gave `probeHeight`: 1.0 for a probe of
// exactly 1.0, else the probe plus 0.9 times the larger sprite half-size; less the horse's
// reduction either way.
float HangingHeight(float probeHeight, engine::Vec2 spriteExtents, float scaleY, int animalNum);

}  // namespace zt::match
