// Tags and names of the objects the match finds: the animals by kind, the water, the ground
// and the scene objects the match controller looks up by name.
#pragma once

#include <string_view>

namespace zt::match::tags {

inline constexpr std::string_view kTopAnimal = "TopAnimal";        // the hanging animal
inline constexpr std::string_view kAnimal = "Animal";              // a placed animal
inline constexpr std::string_view kTopAnimalSub = "TopAnimalSub";  // the receiver's preview copy
inline constexpr std::string_view kTopAnimalSub2 = "TopAnimalSub2";  // the shrinking copy of a changed animal
inline constexpr std::string_view kWaterGameOver = "WaterGameOver";
inline constexpr std::string_view kDai = "Dai";
inline constexpr std::string_view kHiyoko = "Hiyoko";

}  // namespace zt::match::tags
