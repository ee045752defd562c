#include "title/profile/profile_collection.h"

#include <algorithm>
#include <array>

#include "core/keys/key_index.h"

namespace zt::title {

namespace keys = core::keys;

namespace {

const std::array<const keys::ObscuredKey<int>*, kFavoriteBadgeSlots> kSlots = {&keys::FavoriteBadge0, &keys::FavoriteBadge1,
                                                                               &keys::FavoriteBadge2};

std::vector<int> Favorites(const platform::Stores& stores) {
  std::vector<int> out;
  for (const auto* key : kSlots) out.push_back(keys::Read(stores, *key));
  return out;
}

}  // namespace

ProfileCollection StoredKeyCollection(platform::Stores& stores) {
  ProfileCollection c;
  c.ownedAnimals = [](int) { return std::vector<int>{0, 1, 2, 3, 4, 5}; };
  // A badge already chosen was earned when it was chosen.
  c.availableBadges = [&stores] {
    std::vector<int> out;
    for (int b : Favorites(stores))
      if (b >= 0 && b < kBadgeCount && std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    return out;
  };
  c.favoriteBadges = [&stores] { return Favorites(stores); };
  c.setFavoriteBadge = [&stores](int slot, int badge) {
    if (slot < 0 || slot >= kFavoriteBadgeSlots) return;
    std::vector<int> now = Favorites(stores);
    if (now[static_cast<size_t>(slot)] == badge) return;
    // A badge sits in one slot only: the slot that held it takes this slot's old badge.
    if (badge != kNoFavoriteBadge)
      for (int i = 0; i < kFavoriteBadgeSlots; ++i)
        if (i != slot && now[static_cast<size_t>(i)] == badge) keys::Write(stores, *kSlots[static_cast<size_t>(i)], now[static_cast<size_t>(slot)]);
    keys::Write(stores, *kSlots[static_cast<size_t>(slot)], badge);
    stores.obscured->Save();
  };
  return c;
}

}  // namespace zt::title
