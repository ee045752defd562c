/*
 * Works out which animals a player owns in a slot from the saved lists and the event win counts.
 * GetMyEmoteList adds the free animals and the cow as it reads, without putting them in the stored
 * list. The object keeps no copy of its own, so each call reads the stores afresh. Reading can
 * also write: a missing list is created, and the 2021 cow grant is recorded.
 */
#include "economy/collection/my_emote_animal_list_manager.h"

#include <algorithm>

#include "core/keys/key_index.h"
#include "core/services.h"

namespace zt::economy {

namespace keys = core::keys;

namespace {

const keys::SaveFileKey<int>& ListKey(EmoteAndIconSpicy slot) {
  switch (slot) {
    case EmoteAndIconSpicy::GOOD: return keys::MyEmoteListGood;
    case EmoteAndIconSpicy::Heart: return keys::MyEmoteListHeart;
    case EmoteAndIconSpicy::Aseri: return keys::MyEmoteListAseri;
    case EmoteAndIconSpicy::Fire: return keys::MyEmoteListFire;
    default: return keys::MyEmoteListIcon;
  }
}

// Wins are kept per event: the event id becomes the scope of the win count key.
int EventWins(const platform::Stores& stores, std::string_view eventId) {
  return keys::Read(stores, keys::RecordKey(keys::WinCount, keys::EventScope(std::string(eventId))));
}

}  // namespace

// The caller compares with >=, so 60 wins give the cow in GOOD, Aseri and Heart, but not yet in
// Fire or Icon.
int Cow2023Threshold(EmoteAndIconSpicy slot) {
  switch (slot) {
    case EmoteAndIconSpicy::GOOD: return 20;
    case EmoteAndIconSpicy::Heart: return 60;
    case EmoteAndIconSpicy::Aseri: return 40;
    case EmoteAndIconSpicy::Fire: return 80;
    default: return 100;
  }
}

std::vector<int> MyEmoteAnimalListManager::GetHavingEmoteList_New(EmoteAndIconSpicy slot) {
  platform::Stores& stores = core::StoresOf(runtime());
  const auto& key = ListKey(slot);
  // This write on first use is why the method is not const; isHaveEmote treats a missing list as
  // empty and stores nothing.
  if (!keys::Has(stores, key)) {
    keys::Write(stores, key, std::vector<int>{});
    return {};
  }
  return keys::Read(stores, key);
}

std::vector<int> MyEmoteAnimalListManager::GetMyEmoteList(EmoteAndIconSpicy slot) {
  std::vector<int> list = GetHavingEmoteList_New(slot);
  // Won animals stay in front: a stored {9, 7} becomes {9, 7, 0, 1, 2, 3, 4, 5}, followed by the
  // cow if granted.
  for (int animal = 0; animal < kFreeAnimalCount; ++animal) list.push_back(animal);
  // Both rules are asked, so the 2021 grant is marked whichever slot is read first.
  const bool cow2021 = isHavingCowEmoteEvent2021();
  if (cow2021 || isHavingCowEmoteEventVer2(slot)) list.push_back(kCowAnimal);
  return list;
}

bool MyEmoteAnimalListManager::isHaveEmote(EmoteAndIconSpicy slot, int animal) const {
  if (animal >= 0 && animal < kFreeAnimalCount) return true;
  const platform::Stores& stores = core::StoresOf(runtime());
  const auto& key = ListKey(slot);
  if (!keys::Has(stores, key)) return false;
  const std::vector<int> list = keys::Read(stores, key);
  return std::find(list.begin(), list.end(), animal) != list.end();
}

void MyEmoteAnimalListManager::GetNewEmoteAction(EmoteAndIconSpicy slot, int animal) {
  // Keeps free animals out of the list and prevents duplicates, so repeating a call changes
  // nothing.
  if (isHaveEmote(slot, animal)) return;
  platform::Stores& stores = core::StoresOf(runtime());
  const auto& key = ListKey(slot);
  std::vector<int> list = keys::Has(stores, key) ? keys::Read(stores, key) : std::vector<int>{};
  list.push_back(animal);
  keys::Write(stores, key, list);
}

bool MyEmoteAnimalListManager::isHavingCowEmoteEventVer2(EmoteAndIconSpicy slot) const {
  return EventWins(core::StoresOf(runtime()), "cow2023") >= Cow2023Threshold(slot);
}

bool MyEmoteAnimalListManager::isHavingCowEmoteEvent2021() {
  platform::Stores& stores = core::StoresOf(runtime());
  // A recorded grant outweighs the count; without one, 99 wins are still too few.
  if (!keys::Read(stores, keys::CowEmote) && EventWins(stores, "cow2021") < kCow2021Wins) return false;
  // Written and saved only when the grant is new, so later reads cost no save.
  if (!keys::Read(stores, keys::CowEmote)) {
    keys::Write(stores, keys::CowEmote, true);
    stores.obscured->Save();
  }
  return true;
}

}  // namespace zt::economy
