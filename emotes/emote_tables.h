// The emote slots and the two tables of the emote animals: where each animal's template is
// found, and where its burst of images starts. Numbers outside the tables fall back to the
// first animal, Kirin, and to the common start position.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math.h"

namespace zt::emotes {

// The four emotes; the remote call and the burst images use the same numbers.
enum class EmoteSpicy : int32_t { GOOD = 1, Heart = 2, Aseri = 3, Fire = 4 };

// Any number but 2, 3 and 4 plays as GOOD.
EmoteSpicy SpicyOf(int32_t number);

inline constexpr int kEmoteAnimalCount = 21;

// "Assets/EmotePrefabs/" + name + "Emote.prefab" for this player's side, "EmoteAite.prefab"
// for the opponent's.
std::string ReturnAddressablePath(int32_t animalNumber, bool me);

// The burst's start inside the side's container; x is negated on the opponent's side.
// `emoteObjectNum` (the slot) does not change the place.
engine::Vec2 ReturnEmotePos(int32_t animalEmoteNum, int32_t emoteObjectNum, bool me);

}  // namespace zt::emotes
