/*
 * Adapts the economy's emote and badge managers to the callbacks of a ProfileCollection, so its
 * user needs neither manager directly.
 */
#include "title/profile/profile_collection.h"

#include "economy/collection/emote_and_icon_spicy.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "economy/profile/badge_manager.h"
#include "engine/runtime.h"

namespace zt::title {

// Stops the build if the two badge counts, which are declared separately, drift apart.
static_assert(kBadgeCount == economy::kBadgeCount, "the editor offers every badge the economy knows");

ProfileCollection EconomyCollection(engine::Runtime& rt) {
  ProfileCollection c;
  // The callbacks capture the runtime by reference and look the manager up on each call, so the
  // runtime must outlive the collection.
  c.ownedAnimals = [&rt](int slot) {
    return economy::MyEmoteAnimalListManager::Instance(rt).GetMyEmoteList(economy::SlotFromNumber(slot));
  };
  c.availableBadges = [&rt] { return economy::BadgeManager::Instance(rt).GetAvailableBadges(); };
  c.setFavoriteBadge = [&rt](int slot, int badge) { economy::BadgeManager::Instance(rt).SetFavoriteBadge(slot, badge); };
  c.favoriteBadges = [&rt] {
    const auto slots = economy::BadgeManager::Instance(rt).GetFavoriteBadgeArray();
    return std::vector<int>(slots.begin(), slots.end());
  };
  return c;
}

}  // namespace zt::title
