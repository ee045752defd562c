// The profile animals' icon images: the asset address of each of the 21 icons, and where
// and how large each sits in its frame (the artwork's animals are not centred alike).
#pragma once

#include <string_view>

#include "engine/math.h"

namespace zt::economy {

inline constexpr int kIconAnimalCount = 21;

// The asset address of icon `animal`; empty outside 0 to 20.
std::string_view IconAddress(int animal);
// Offset before scaling; (0, 0) for an unknown animal.
engine::Vec2 IconOffset(int animal);
// Scale when the icon asks for custom scaling; a negative x mirrors the picture.
engine::Vec2 IconCustomScale(int animal);
// Rotation about z in degrees, always applied.
float IconRotation(int animal);

}  // namespace zt::economy
