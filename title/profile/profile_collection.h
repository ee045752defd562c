// What the profile editor asks of the player's collection: which animals are owned for a
// slot, which badges are earned, and the three favourite slots. Functions, so a test can
// give the editor any collection; the title binds them to the economy's managers.
#pragma once

#include <functional>
#include <vector>

namespace zt::engine {
class Runtime;
}

namespace zt::title {

inline constexpr int kBadgeCount = 9;
inline constexpr int kNoFavoriteBadge = -1;

struct ProfileCollection {
  // Owned animals of a slot (0 icon, 1 good, 2 heart, 3 sweat, 4 fire).
  std::function<std::vector<int>(int slot)> ownedAnimals;
  std::function<std::vector<int>()> availableBadges;
  // A badge (or -1, empty) into a favourite slot; a badge is in one slot only.
  std::function<void(int slot, int badge)> setFavoriteBadge;
  std::function<std::vector<int>()> favoriteBadges;  // the three slots
};

// The collection as the economy keeps it (MyEmoteAnimalListManager, BadgeManager).
ProfileCollection EconomyCollection(engine::Runtime& runtime);

}  // namespace zt::title
