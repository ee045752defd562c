// What the profile editor asks of the player's collection: which animals are owned for a
// slot, which badges are earned, and how a favourite badge is set. The economy answers
// these once it is built; until then the editor uses the stored keys alone: the free
// animals 0 to 5 in every slot, no earned badge beyond those already chosen, and the
// favourite slots "FavoriteBadge0" to "FavoriteBadge2" (-1 empty, a badge in one slot only).
#pragma once

#include <functional>
#include <vector>

namespace zt::platform {
struct Stores;
}

namespace zt::title {

inline constexpr int kBadgeCount = 9;
inline constexpr int kFavoriteBadgeSlots = 3;
inline constexpr int kNoFavoriteBadge = -1;

struct ProfileCollection {
  // Owned animals of a slot (0 icon, 1 good, 2 heart, 3 sweat, 4 fire).
  std::function<std::vector<int>(int slot)> ownedAnimals;
  std::function<std::vector<int>()> availableBadges;
  std::function<void(int slot, int badge)> setFavoriteBadge;
  std::function<std::vector<int>()> favoriteBadges;  // the three slots
};

// The collection as the stored keys alone tell it.
ProfileCollection StoredKeyCollection(platform::Stores& stores);

}  // namespace zt::title
