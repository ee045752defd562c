// The animals a player owns per profile slot. Animals 0 to 5 are everyone's; the cow (6)
// comes from the two cow events; the rest are won in the gacha or traded for blue gems and
// kept, in the order won, as one save-file list per slot.
#pragma once

#include <string_view>
#include <vector>

#include "economy/collection/emote_and_icon_spicy.h"
#include "engine/singleton.h"

namespace zt::economy {

inline constexpr int kFreeAnimalCount = 6;  // 0 to 5
inline constexpr int kCowAnimal = 6;
inline constexpr int kCow2021Wins = 100;

class MyEmoteAnimalListManager final : public engine::SingletonComponent<MyEmoteAnimalListManager> {
 public:
  static constexpr std::string_view kInstanceObjectName = "MyEmoteAnimalListManager";

  // The stored list, then 0 to 5, then the cow when either event rule grants it.
  std::vector<int> GetMyEmoteList(EmoteAndIconSpicy slot);
  // The stored list alone (created empty and stored when missing).
  std::vector<int> GetHavingEmoteList_New(EmoteAndIconSpicy slot);
  std::vector<int> GetMyEmoteList_excludeDefaultAndCow(EmoteAndIconSpicy slot) { return GetHavingEmoteList_New(slot); }
  // 0 to 5 always; otherwise only the stored list counts (the cow rules are not asked).
  bool isHaveEmote(EmoteAndIconSpicy slot, int animal) const;
  // Adds an animal not yet owned to the slot's list.
  void GetNewEmoteAction(EmoteAndIconSpicy slot, int animal);
  // The 2023 cow event: owned in a slot once that slot's win threshold is reached.
  bool isHavingCowEmoteEventVer2(EmoteAndIconSpicy slot) const;
  // The 2021 cow event: 100 event wins, or granted before; marks the grant so it lasts.
  bool isHavingCowEmoteEvent2021();
};

// The 2023 event's win threshold of a slot.
int Cow2023Threshold(EmoteAndIconSpicy slot);

}  // namespace zt::economy
