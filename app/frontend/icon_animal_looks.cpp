/*
 * Turns a picture's name into a silhouette name, and that into a catalogue animal. A name is tried
 * first as an icon image's address, then as "icon" and a number; both ways end in an index into
 * the same table, so the table's order must follow the icon numbers. An empty result means the
 * name is no icon.
 */
#include "app/frontend/icon_animal_looks.h"

#include <array>
#include <charconv>

#include "core/config/icon_animal_names.h"
#include "economy/profile/emote_icon_images.h"

namespace zt::app {

namespace {

// In icon-number order, the animals core/config/icon_animal_names names.
constexpr std::array<std::string_view, core::kIconAnimalCount> kSilhouettes{
    "giraffe", "hippopotamus", "alpaca",   "capybara", "polar_bear", "panda",     "cow",
    "cheetah", "sea_turtle",   "penguin",  "camel",    "lion",       "zebra",     "asian_elephant",
    "goat",    "reindeer",     "horse",    "leopard",  "gorilla",    "shoebill",  "kangaroo",
};

constexpr std::string_view kIconPrefix = "icon";

}  // namespace

std::string_view IconAnimalSilhouette(std::string_view sprite) {
  // The icon images' asset addresses name the same animals.
  for (int n = 0; n < core::kIconAnimalCount; ++n)
    if (sprite == economy::IconAddress(n)) return kSilhouettes[static_cast<size_t>(n)];
  if (!sprite.starts_with(kIconPrefix)) return {};
  const std::string_view digits = sprite.substr(kIconPrefix.size());
  // A leading zero is refused, so "icon7" and "icon0" pass but "icon07" does not.
  if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return {};
  int number = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Parsing stops without an error at the first character that is no digit: "icon1x" reads as 1
  // and is refused for the "x" left over.
  if (error != std::errc{} || end != digits.data() + digits.size()) return {};
  if (number < 0 || number >= core::kIconAnimalCount) return {};
  return kSilhouettes[static_cast<size_t>(number)];
}

const match::AnimalEntry* FindIconAnimal(const match::AnimalCatalogue& animals, std::string_view sprite) {
  const std::string_view silhouette = IconAnimalSilhouette(sprite);
  // Stops here so that a name that is no icon cannot match an entry with an empty silhouette.
  if (silhouette.empty()) return nullptr;
  for (const match::AnimalEntry& entry : animals.entries())
    if (entry.silhouette == silhouette) return &entry;
  return nullptr;
}

}  // namespace zt::app
