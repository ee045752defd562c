/*
 * Draws a slot and an animal at random and supplies the name, win text and card offset for the
 * result. Names and offsets sit in one table whose rows run parallel to kGachaPool.
 */
#include "economy/gacha/gacha_table.h"

namespace zt::economy {

namespace {

struct PoolEntry {
  core::LocalizedText name;
  engine::Vec2 besideSymbol;
  engine::Vec2 atCentre;
};

// Row i describes kGachaPool[i], so reordering one without the other would give animals the wrong
// names and places.
const std::array<PoolEntry, kGachaPool.size()> kEntries = {{
    {{.jp = "チーター", .en = "Cheetah", .ko = "치타"}, {-44.9f, -17.0f}, {-19.9f, -17.0f}},
    {{.jp = "ウミガメ", .en = "Sea turtle", .ko = "바다거북"}, {-12.4f, -28.2f}, {12.6f, -28.2f}},
    {{.jp = "ペンギン", .en = "Penguin", .ko = "펭귄"}, {-24.3f, -72.97f}, {0.7f, -72.97f}},
    {{.jp = "ラクダ", .en = "Camel", .ko = "낙타"}, {-61.5f, -51.6f}, {-36.5f, -51.6f}},
    {{.jp = "ライオン", .en = "Lion", .ko = "라이온"}, {-37.1f, -20.6f}, {-11.5f, -42.9f}},
    {{.jp = "シマウマ", .en = "Zebra", .ko = "얼룩말"}, {-55.6f, -20.6f}, {-30.6f, -20.6f}},
    {{.jp = "ゾウ", .en = "Elephant", .ko = "코끼리"}, {-27.7f, -46.6f}, {-13.9f, -46.6f}},
    {{.jp = "ヤギ", .en = "Goat", .ko = "염소"}, {-46.6f, -10.8f}, {-21.6f, -10.8f}},
    {{.jp = "トナカイ", .en = "Reindeer", .ko = "순록"}, {-41.4f, -10.8f}, {-16.4f, -10.8f}},
    {{.jp = "ウマ", .en = "Horse", .ko = "말"}, {-47.4f, -29.8f}, {-22.4f, -29.8f}},
}};

}  // namespace

GachaResult DrawGachaResult(engine::Random& random) {
  GachaResult r;
  // Both draws need the upper bound left out, as an index of 10 would run past the pool. Swapping
  // them would change the results a given generator state yields.
  r.slot = static_cast<EmoteAndIconSpicy>(random.Range(0, kSlotCount));
  r.poolIndex = random.Range(0, static_cast<int>(kGachaPool.size()));
  r.animal = kGachaPool[r.poolIndex];
  return r;
}

core::LocalizedText ReturnAnimalName(int animal) {
  // Maps the animal's number back to its row: 10 is found at index 3, the camel.
  for (size_t i = 0; i < kGachaPool.size(); ++i)
    if (kGachaPool[i] == animal) return kEntries[i].name;
  return {};
}

core::LocalizedText GachaWinText(EmoteAndIconSpicy slot) {
  if (slot == EmoteAndIconSpicy::Icon) return {.jp = "アイコンを獲得！", .en = "New Icon！", .ko = "새로운 아이콘！"};
  return {.jp = "エモートを獲得！", .en = "New Emote！", .ko = "새로운 이모트！"};
}

engine::Vec2 ResultAnimalOffset(int poolIndex, bool iconResult) {
  if (poolIndex < 0 || poolIndex >= static_cast<int>(kEntries.size())) return {};
  return iconResult ? kEntries[poolIndex].atCentre : kEntries[poolIndex].besideSymbol;
}

}  // namespace zt::economy
