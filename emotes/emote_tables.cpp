/*
 * Turns emote and animal numbers into an emote kind, a template path and a burst start position.
 * The functions accept any number, because each one range-checks or falls back before a table is
 * read. Both tables are ordered by animal number.
 */
#include "emotes/emote_tables.h"

#include <array>
#include <string_view>

namespace zt::emotes {

namespace {

// The position in this list is the animal number. The icon sprite in emote_templates.cpp is picked
// by the same number, so reordering names would pair a path with another animal's icon.
constexpr std::array<std::string_view, kEmoteAnimalCount> kNames = {
    "Kirin", "Kaba",  "Alpaca", "Kapibara", "Sirokuma", "Panda", "Cow",     "Cheeter",  "Umigame",      "Penguin",  "Camel",
    "Lion",  "Zebra", "Zou",    "Goat",     "Tonakai",  "Uma",   "Leopard", "Gorilla",  "Hashibirokou", "Kangaroo",
};

constexpr engine::Vec2 kCommonStart{-206.0f, -421.0f};

// Animals 3 to 20; 0, 1 and 2 start where most do.
constexpr std::array<engine::Vec2, 18> kStarts = {{
    {-263.0f, -416.0f}, {-220.0f, -277.0f}, {-220.0f, -373.0f}, {-206.0f, -421.0f}, {-240.0f, -464.0f},
    {-231.0f, -345.0f}, {-306.0f, -421.0f}, {-240.0f, -421.0f}, {-282.0f, -421.0f}, {-250.0f, -495.0f},
    {-206.0f, -421.0f}, {-206.0f, -421.0f}, {-206.0f, -421.0f}, {-206.0f, -421.0f}, {-270.7f, -405.0f},
    {-250.7f, -358.9f}, {-202.7f, -387.9f}, {-210.0f, -344.0f},
}};

}  // namespace

EmoteSpicy SpicyOf(int32_t number) {
  switch (number) {
    case 2: return EmoteSpicy::Heart;
    case 3: return EmoteSpicy::Aseri;
    case 4: return EmoteSpicy::Fire;
    default: return EmoteSpicy::GOOD;
  }
}

std::string ReturnAddressablePath(int32_t animalNumber, bool me) {
  const bool known = animalNumber >= 0 && animalNumber < kEmoteAnimalCount;
  const std::string_view name = kNames[known ? static_cast<size_t>(animalNumber) : 0];
  return "Assets/EmotePrefabs/" + std::string(name) + (me ? "Emote.prefab" : "EmoteAite.prefab");
}

engine::Vec2 ReturnEmotePos(int32_t animalEmoteNum, int32_t /*emoteObjectNum*/, bool me) {
  // Animal 3 reads entry 0 and animal 20 reads entry 17, the last of the 18. For animal 3 the
  // opponent's side gets (263, -416).
  engine::Vec2 at = animalEmoteNum >= 3 && animalEmoteNum <= 20 ? kStarts[static_cast<size_t>(animalEmoteNum - 3)]
                                                                  : kCommonStart;
  if (!me) at.x = -at.x;
  return at;
}

}  // namespace zt::emotes
