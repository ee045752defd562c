// What the egg can hold: the ten prize animals, each slot with chance 1/5 and each animal
// with chance 1/10, the draw's price, and the texts and card offsets of each result.
#pragma once

#include <array>
#include <cstdint>

#include "core/localisation/localized_text.h"
#include "economy/collection/emote_and_icon_spicy.h"
#include "engine/math.h"
#include "engine/random.h"

namespace zt::economy {

inline constexpr int32_t coinCount_1Play = 100;
inline constexpr int32_t kRepeatBlueGems = 5;

// Cheetah, sea turtle, penguin, camel, lion, zebra, elephant, goat, reindeer, horse.
inline constexpr std::array<int, 10> kGachaPool = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

struct GachaResult {
  EmoteAndIconSpicy slot = EmoteAndIconSpicy::Icon;
  int poolIndex = 0;
  int animal = kGachaPool[0];
};

// The slot first, then the animal, from the runtime's generator.
GachaResult DrawGachaResult(engine::Random& random);

// The animal's name; empty for an animal outside the pool.
core::LocalizedText ReturnAnimalName(int animal);
// "New Icon！" or "New Emote！".
core::LocalizedText GachaWinText(EmoteAndIconSpicy slot);

// Where the drawn animal sits on the result card, by pool index: beside the slot's symbol,
// or at the card's centre for an icon.
engine::Vec2 ResultAnimalOffset(int poolIndex, bool iconResult);

}  // namespace zt::economy
