// The owned animals per slot: everyone's 0 to 5, the stored list in the order won, and the
// two cow events' grants.
#include <gtest/gtest.h>

#include "economy/collection/emote_and_icon_select_view.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "engine/ui/button.h"
#include "tests/economy/economy_device.h"

namespace zt::economy {
namespace {

using testing::EconomyDevice;

// Exercises the two ways of asking what a phone owns, which differ: GetMyEmoteList joins a slot's
// won animals, the free ones and an event cow, while isHaveEmote leaves the 2023 cow out. Tests
// change the stores through GetNewEmoteAction or by writing event win counts with this helper,
// then ask again on the same phone. The last test hands such a list to the picker and checks its
// buttons.
void SetEventWins(EconomyDevice& phone, std::string_view eventId, int wins) {
  keys::Write(phone.stores(), keys::RecordKey(keys::WinCount, keys::EventScope(eventId)), wins);
}

TEST(OwnedLists, FreeAnimalsAreOwnedWithoutAnyList) {
  EconomyDevice phone;
  auto& owned = MyEmoteAnimalListManager::Instance(*phone.rt);
  EXPECT_TRUE(owned.isHaveEmote(EmoteAndIconSpicy::GOOD, 3));
  EXPECT_FALSE(owned.isHaveEmote(EmoteAndIconSpicy::GOOD, 6));
  EXPECT_FALSE(owned.isHaveEmote(EmoteAndIconSpicy::GOOD, 11));
  // This must come before any GetMyEmoteList call for GOOD, since reading a list stores it; the
  // read below uses Heart for that reason.
  EXPECT_FALSE(keys::Has(phone.stores(), keys::MyEmoteListGood)) << "asking creates nothing";
  EXPECT_EQ(owned.GetMyEmoteList(EmoteAndIconSpicy::Heart), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(keys::Has(phone.stores(), keys::MyEmoteListHeart)) << "reading the list stores it empty";
}

TEST(OwnedLists, WonAnimalsKeepTheirOrderPerSlot) {
  EconomyDevice phone;
  auto& owned = MyEmoteAnimalListManager::Instance(*phone.rt);
  owned.GetNewEmoteAction(EmoteAndIconSpicy::Heart, 11);
  owned.GetNewEmoteAction(EmoteAndIconSpicy::Heart, 8);
  // A second 11 neither repeats nor moves the first, so the stored list stays 11, 8.
  owned.GetNewEmoteAction(EmoteAndIconSpicy::Heart, 11);
  owned.GetNewEmoteAction(EmoteAndIconSpicy::Heart, 2);  // free: never stored
  EXPECT_EQ(keys::Read(phone.stores(), keys::MyEmoteListHeart), (std::vector<int>{11, 8}));
  // Won animals come first, in the order won, followed by the free ones.
  EXPECT_EQ(owned.GetMyEmoteList(EmoteAndIconSpicy::Heart), (std::vector<int>{11, 8, 0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(owned.isHaveEmote(EmoteAndIconSpicy::Fire, 11)) << "ownership is per slot";
}

TEST(OwnedLists, SlotNumbersOutsideTheEmotesAreTheIcon) {
  EXPECT_EQ(SlotFromNumber(0), EmoteAndIconSpicy::Icon);
  EXPECT_EQ(SlotFromNumber(4), EmoteAndIconSpicy::Fire);
  // Slots run from 0 to 4, so 5 and -1 are the nearest numbers outside on either side.
  EXPECT_EQ(SlotFromNumber(5), EmoteAndIconSpicy::Icon);
  EXPECT_EQ(SlotFromNumber(-1), EmoteAndIconSpicy::Icon);
}

TEST(OwnedLists, TheCowOf2023ByEachSlotsThreshold) {
  struct Case {
    int wins;
    std::vector<bool> cowBySlot;  // Icon, GOOD, Heart, Aseri, Fire
  };
  // The rows pin GOOD at exactly 20 wins and the icon at exactly 100. Aseri starts after 20 and by
  // 45, Heart after 45 and by 60, Fire after 60 and by 99.
  const Case cases[] = {
      {19, {false, false, false, false, false}},
      {20, {false, true, false, false, false}},
      {45, {false, true, false, true, false}},
      {60, {false, true, true, true, false}},
      {99, {false, true, true, true, true}},
      {100, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    // A new phone for each case keeps one win count from affecting the next.
    EconomyDevice phone;
    SetEventWins(phone, "cow2023", c.wins);
    auto& owned = MyEmoteAnimalListManager::Instance(*phone.rt);
    for (EmoteAndIconSpicy slot : kAllSlots) {
      const std::vector<int> list = owned.GetMyEmoteList(slot);
      // The cow goes after the free animals, so looking at the last entry is enough; without it
      // the list ends in 5.
      EXPECT_EQ(list.back() == kCowAnimal, c.cowBySlot[SlotNumber(slot)]) << c.wins << " wins, slot " << SlotNumber(slot);
    }
    EXPECT_FALSE(owned.isHaveEmote(EmoteAndIconSpicy::Icon, kCowAnimal)) << "the event rules are not ownership";
  }
}

TEST(OwnedLists, TheCowOf2021OutlivesTheCount) {
  EconomyDevice phone;
  auto& owned = MyEmoteAnimalListManager::Instance(*phone.rt);
  SetEventWins(phone, "cow2021", 99);
  EXPECT_NE(owned.GetMyEmoteList(EmoteAndIconSpicy::Icon).back(), kCowAnimal);
  SetEventWins(phone, "cow2021", 100);
  // Reading the list at 100 wins is what sets the CowEmote flag, so this read has to happen before
  // the count drops to 0. From then on the flag alone keeps the cow in all slots.
  EXPECT_EQ(owned.GetMyEmoteList(EmoteAndIconSpicy::Fire).back(), kCowAnimal);
  EXPECT_TRUE(keys::Read(phone.stores(), keys::CowEmote));
  SetEventWins(phone, "cow2021", 0);
  for (EmoteAndIconSpicy slot : kAllSlots) EXPECT_EQ(owned.GetMyEmoteList(slot).back(), kCowAnimal) << SlotNumber(slot);
}

}  // namespace
}  // namespace zt::economy

namespace zt::economy {
namespace {

TEST(OwnedLists, ThePickerEnablesOnlyOwnedAnimals) {
  testing::EconomyDevice phone;
  engine::GameObject& root = phone.rt->CreateObject("Editor");
  EmoteAndIconSelectView& view = BuildEmoteAndIconSelectView(*phone.rt, root.transform());
  auto& owned = MyEmoteAnimalListManager::Instance(*phone.rt);
  owned.GetNewEmoteAction(EmoteAndIconSpicy::Aseri, 18);
  int picked = -1;
  view.onAnimalSelected = [&](int animal) { picked = animal; };
  view.SetUpIconAndEmoteButtonEnable(owned.GetMyEmoteList(EmoteAndIconSpicy::Aseri));
  // Asserted because the loop indexes buttons 0 to 20 directly.
  ASSERT_EQ(view.animalSlectButtons.size(), 21u);
  for (int animal = 0; animal < 21; ++animal) {
    // The free 0 to 5 and the won 18 make seven enabled buttons; the other fourteen are covered by
    // their overlay.
    const bool ownedHere = animal <= 5 || animal == 18;
    EXPECT_EQ(view.animalSlectButtons[animal]->enabled(), ownedHere) << animal;
    EXPECT_EQ(view.animalSlectButtons[animal]->overlayObject.lock()->activeSelf(), !ownedHere) << animal;
  }
  // A disabled button refuses the click and the callback does not run, so picked keeps its -1,
  // which is no animal's number.
  EXPECT_FALSE(view.animalSlectButtons[17]->button->Click());
  EXPECT_EQ(picked, -1);
  EXPECT_TRUE(view.animalSlectButtons[18]->button->Click());
  EXPECT_EQ(picked, 18);
}

}  // namespace
}  // namespace zt::economy
