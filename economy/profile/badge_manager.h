// Badges: nine, earned by the highest rating of season 7 and by the ratings of the ice and
// dinosaur events, and the three favourite slots the profile shows and the opponent sees
// (the player property "badges", "2,-1,4").
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/singleton.h"

namespace zt::economy {

inline constexpr int kBadgeCount = 9;
inline constexpr int kFavoriteBadgeSlots = 3;

class BadgeManager final : public engine::SingletonComponent<BadgeManager> {
 public:
  static constexpr std::string_view kInstanceObjectName = "BadgeManager";

  // Earned badge numbers in ascending order.
  std::vector<int> GetAvailableBadges() const;
  bool CheckBadgeAvailable(int badgeNumber) const;

  std::array<int, kFavoriteBadgeSlots> GetFavoriteBadgeArray() const;
  std::string GetFavoriteBadgeArrayString() const;
  // A badge (or -1 to empty the slot) into slot `badgePos`; a badge held by another slot
  // swaps with what this slot held, so a badge is never in two slots.
  void SetFavoriteBadge(int badgePos, int badgeSpicy);
  // The restore: three or more values overwrite the slots; fewer change nothing.
  void SaveFavoriteBadgesFromDataBackUp(const std::vector<int>& favoriteBadges);
};

// "2,-1,4" as integers; parts that are no integer read as -1, so a hostile text from an
// opponent shows no badge instead of a wrong one.
std::vector<int> ConvertStringToFavoriteBadgeArray(std::string_view str);

}  // namespace zt::economy
