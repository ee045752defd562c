// The emote slot numbers and the two emote-animal tables, including the numbers outside them.
#include <gtest/gtest.h>

#include "emotes/emote_tables.h"

namespace zt::emotes {
namespace {

// Numbers 1 to 4 name the slots, and everything else tried, zero and negatives included, gives
// GOOD. A caller can therefore pass on a received number without checking its range.
TEST(EmoteTables, UnknownSlotNumbersPlayAsGood) {
  const struct {
    int32_t number;
    EmoteSpicy slot;
  } cases[] = {{1, EmoteSpicy::GOOD}, {2, EmoteSpicy::Heart}, {3, EmoteSpicy::Aseri}, {4, EmoteSpicy::Fire},
               {7, EmoteSpicy::GOOD}, {0, EmoteSpicy::GOOD}, {-3, EmoteSpicy::GOOD}};
  for (const auto& c : cases) EXPECT_EQ(SpicyOf(c.number), c.slot) << c.number;
}

// The side changes two things: the opponent's address gains "Aite" before the extension, and the x
// of the start changes sign. Animal 4 starts at -220 for me and 220 for the opponent, with y at
// -277 for both. Numbers outside the table, here 21 and -1, use the entry of animal 0.
TEST(EmoteTables, AddressesAndBurstStartsPerAnimalAndSide) {
  const struct {
    int32_t animal;
    bool me;
    const char* address;
    engine::Vec2 start;
  } cases[] = {
      {4, true, "Assets/EmotePrefabs/SirokumaEmote.prefab", {-220, -277}},
      {4, false, "Assets/EmotePrefabs/SirokumaEmoteAite.prefab", {220, -277}},
      {13, true, "Assets/EmotePrefabs/ZouEmote.prefab", {-206, -421}},
      {20, false, "Assets/EmotePrefabs/KangarooEmoteAite.prefab", {210, -344}},
      {17, true, "Assets/EmotePrefabs/LeopardEmote.prefab", {-270.7f, -405}},
      {0, true, "Assets/EmotePrefabs/KirinEmote.prefab", {-206, -421}},
      {2, true, "Assets/EmotePrefabs/AlpacaEmote.prefab", {-206, -421}},
      {21, true, "Assets/EmotePrefabs/KirinEmote.prefab", {-206, -421}},  // outside the table
      {-1, false, "Assets/EmotePrefabs/KirinEmoteAite.prefab", {206, -421}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReturnAddressablePath(c.animal, c.me), c.address) << c.animal;
    const engine::Vec2 at = ReturnEmotePos(c.animal, 1, c.me);
    EXPECT_FLOAT_EQ(at.x, c.start.x) << c.animal;
    EXPECT_FLOAT_EQ(at.y, c.start.y) << c.animal;
  }
}

}  // namespace
}  // namespace zt::emotes
