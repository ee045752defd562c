/*
 * Works out the earned badges from the stored ratings and keeps the three favourite slots. Earned
 * badges are computed anew on each call, so they follow the ratings at once. Each favourite slot
 * has its own obscured key; a change writes the keys first and then saves the store once. The
 * slots' text form is also built and parsed here.
 */
#include "economy/profile/badge_manager.h"

#include <algorithm>
#include <charconv>

#include "core/keys/key_index.h"
#include "core/services.h"

namespace zt::economy {

namespace keys = core::keys;

namespace {

// Indexed by slot position, so this order decides which stored key belongs to which slot.
constexpr const keys::ObscuredKey<int>* kSlotKeys[kFavoriteBadgeSlots] = {&keys::FavoriteBadge0, &keys::FavoriteBadge1,
                                                                         &keys::FavoriteBadge2};

struct BadgeTier {
  int firstBadge;
  std::array<int, 3> thresholds;
};

// Takes the higher of the stored maximum and the current rating, so a maximum that lags behind
// costs no badge.
int EventBest(const platform::Stores& stores, std::string_view eventId) {
  const keys::RecordScope scope = keys::EventScope(eventId);
  return std::max(keys::Read(stores, keys::RecordKey(keys::RatingMax, scope)),
                  keys::Read(stores, keys::RecordKey(keys::Rating, scope)));
}

// Tiers add up: a season value of 1900 passes 1650 and 1850 but not 2100, so it earns badges 0 and
// 1.
void AddEarned(std::vector<int>& earned, int value, const BadgeTier& tier) {
  for (int i = 0; i < 3; ++i)
    if (value >= tier.thresholds[i]) earned.push_back(tier.firstBadge + i);
}

}  // namespace

std::vector<int> BadgeManager::GetAvailableBadges() const {
  const platform::Stores& stores = core::StoresOf(runtime());
  std::vector<int> earned;
  // The groups run by first badge (0, 3, 6), which keeps the result ascending.
  AddEarned(earned, keys::Read(stores, keys::RecordKey(keys::RatingMax, keys::Season7Scope())), {0, {1650, 1850, 2100}});
  AddEarned(earned, EventBest(stores, "icemode"), {3, {1600, 1750, 1900}});
  AddEarned(earned, EventBest(stores, "dinosaur"), {6, {1600, 1750, 1900}});
  return earned;
}

bool BadgeManager::CheckBadgeAvailable(int badgeNumber) const {
  const std::vector<int> earned = GetAvailableBadges();
  return std::find(earned.begin(), earned.end(), badgeNumber) != earned.end();
}

std::array<int, kFavoriteBadgeSlots> BadgeManager::GetFavoriteBadgeArray() const {
  const platform::Stores& stores = core::StoresOf(runtime());
  std::array<int, kFavoriteBadgeSlots> slots{};
  for (int i = 0; i < kFavoriteBadgeSlots; ++i) slots[i] = keys::Read(stores, *kSlotKeys[i]);
  return slots;
}

std::string BadgeManager::GetFavoriteBadgeArrayString() const {
  const auto slots = GetFavoriteBadgeArray();
  return std::to_string(slots[0]) + "," + std::to_string(slots[1]) + "," + std::to_string(slots[2]);
}

void BadgeManager::SetFavoriteBadge(int badgePos, int badgeSpicy) {
  if (badgePos < 0 || badgePos >= kFavoriteBadgeSlots) {
    runtime().log().Debug("SetFavoriteBadge: no slot " + std::to_string(badgePos));
    return;
  }
  platform::Stores& stores = core::StoresOf(runtime());
  const auto slots = GetFavoriteBadgeArray();
  if (slots[badgePos] == badgeSpicy) return;
  // With slots 2,-1,4 and badge 4 put at position 1, slot 2 takes the old -1 and slot 1 takes 4,
  // giving 2,4,-1. Emptying skips the swap, since several slots may hold -1.
  if (badgeSpicy != keys::kNoBadge)
    for (int i = 0; i < kFavoriteBadgeSlots; ++i)
      if (i != badgePos && slots[i] == badgeSpicy) keys::Write(stores, *kSlotKeys[i], slots[badgePos]);
  keys::Write(stores, *kSlotKeys[badgePos], badgeSpicy);
  stores.obscured->Save();
}

void BadgeManager::SaveFavoriteBadgesFromDataBackUp(const std::vector<int>& favoriteBadges) {
  // Checked before the first write, so a short list cannot leave the slots half restored. Values
  // past the third are ignored.
  if (favoriteBadges.size() < kFavoriteBadgeSlots) return;
  platform::Stores& stores = core::StoresOf(runtime());
  for (int i = 0; i < kFavoriteBadgeSlots; ++i) keys::Write(stores, *kSlotKeys[i], favoriteBadges[i]);
  stores.obscured->Save();
}

std::vector<int> ConvertStringToFavoriteBadgeArray(std::string_view str) {
  std::vector<int> values;
  size_t start = 0;
  while (true) {
    const size_t comma = str.find(',', start);
    const std::string_view part = str.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    int value = keys::kNoBadge;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // A part must be a number to its last character: "3x" parses as 3 but stops early and becomes
    // -1, as do an empty part and a value too large for int.
    if (ec != std::errc() || end != part.data() + part.size()) value = keys::kNoBadge;
    values.push_back(value);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return values;
}

}  // namespace zt::economy
