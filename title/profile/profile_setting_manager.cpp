/*
 * Edits the stored profile: a main view slides aside for one sub-view at a time, an animal grid or
 * a badge grid, and slides back once a choice is made or dropped. Opening a sub-view sets
 * `selecting`, which blocks the other sub-view and closing the editor until a choice or a back
 * button clears it. Choices of animal go to the obscured store first, and RedrawSlots then copies
 * the store into `animalNumbers` and the pictures. Badges go through the `collection` functions
 * instead. The backend receives the name when editing ends and the icon number when the editor
 * closes.
 */
#include "title/profile/profile_setting_manager.h"

#include <algorithm>

#include "backend/playfab_manager.h"
#include "core/config/qz_common_action.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "title/settings/panel_widgets.h"
#include "engine/tween/tween_manager.h"
#include "title/profile/profile_name_rules.h"
#include "title/title_scene.h"

namespace zt::title {

namespace keys = core::keys;
using panels::Live;
using panels::SetActive;
using engine::Color;

namespace {

// The stored number of each slot, in slot order.
const std::array<const keys::ObscuredKey<int>*, kProfileSlots> kSlotKeys = {
    &keys::IconAnimalNumber, &keys::EmoteGoodNumber, &keys::EmoteHeartNumber, &keys::EmoteAseriNumber, &keys::EmoteFireNumber};

}  // namespace

// Each pair is outline first, then background. The cases follow the slot order of kSlotKeys, so a
// new slot needs its case at the same number.
ProfileModeColors ColorsOfProfileMode(int mode) {
  switch (mode) {
    case 0: return {Color::FromBytes(255, 187, 0), Color::FromBytes(255, 210, 30)};
    case 1: return {Color::FromBytes(6, 181, 165), Color::FromBytes(7, 207, 151)};
    case 2: return {Color::FromBytes(255, 78, 158), Color::FromBytes(255, 112, 170)};
    case 3: return {Color::FromBytes(60, 164, 248), Color::FromBytes(100, 181, 247)};
    case 4: return {Color::FromBytes(248, 89, 60), Color::FromBytes(255, 133, 83)};
    default: return {Color::FromBytes(255, 195, 1), Color::FromBytes(255, 195, 1)};
  }
}

std::string ProfileIconSprite(int animal) { return "icon" + std::to_string(animal); }

// Which keys exist decides the case, not their values. Either writing branch leaves both tested
// keys present, so later calls change nothing.
void MigrateProfileNumbers(platform::Stores& stores) {
  if (!keys::Has(stores, keys::EmoteMyAnimal)) {
    keys::Write(stores, keys::EmoteMyAnimal, 0);
    for (const auto* key : kSlotKeys) keys::Write(stores, *key, 0);
  } else if (!keys::Has(stores, keys::EmoteGoodNumber)) {
    // The single favourite animal of an earlier version becomes the icon and three emotes.
    const int favourite = keys::Read(stores, keys::EmoteMyAnimal);
    // The bound stops one short of the last key, fire: a favourite of 7 gives icon, good, heart
    // and sweat 7, and fire gets 0 below.
    for (size_t i = 0; i + 1 < kSlotKeys.size(); ++i) keys::Write(stores, *kSlotKeys[i], favourite);
    keys::Write(stores, keys::EmoteFireNumber, 0);
  } else {
    // Nothing was written, so the save is skipped.
    return;
  }
  stores.obscured->Save();
}

void ProfileSettingManager::Haptic() {
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::SelectionChange);
}

// Without an `availableBadges` function no badge counts as earned.
bool ProfileSettingManager::Available(int badge) const {
  if (!collection.availableBadges) return false;
  const std::vector<int> earned = collection.availableBadges();
  return std::find(earned.begin(), earned.end(), badge) != earned.end();
}

void ProfileSettingManager::Start() {
  engine::Runtime& rt = runtime();
  // Must come before RedrawSlots, which reads the five numbers this fills in.
  MigrateProfileNumbers(core::StoresOf(rt));
  if (core::QZCommonAction::Instance(rt).GetScreenTateYokoRation() < 1.5f)
    for (const auto* view : {&selectView, &badgeView})
      if (engine::GameObject* go = Live(*view)) go->transform().SetLocalScale({0.8f, 0.8f});
  RedrawSlots();
}

// Copying every frame lets the label follow changes made with SetTextWithoutNotify as well as
// typing.
void ProfileSettingManager::LateUpdate() {
  if (nameField && nameText) nameText->text = nameField->text();
}

void ProfileSettingManager::ShowProfileView() {
  engine::Runtime& rt = runtime();
  selecting = false;
  if (nameField) nameField->SetTextWithoutNotify(RemoveSurrogates(keys::Read(core::StoresOf(rt), keys::PlayerName)));
  auto& common = core::QZCommonAction::Instance(rt);
  // The ratio is tested before the tablet flag, so a tablet at 1.33 gets 0.7 and one at 1.5 gets
  // 0.8.
  const float scale = common.GetScreenTateYokoRation() < 1.4f ? 0.7f : common.isTablet() ? 0.8f : 1.0f;
  if (popUp) popUp->PopUp(scale);
  RedrawSlots();
}

void ProfileSettingManager::CloseProfileView() {
  if (selecting) return;
  if (popUp) popUp->Close();
  // Sends the copy RedrawSlots last made, so a change to the stored icon must be followed by a
  // redraw before closing.
  backend::PlayfabManager::Instance(runtime()).UpdateAvatarEmoteUrl(std::to_string(animalNumbers[0]));
}

// Forward moves `out` from the centre to -1300 while `in` starts at +1300; backward mirrors both,
// so the main view returns from the side it left by.
void ProfileSettingManager::Slide(const engine::ObjectRef& in, const engine::ObjectRef& out, bool forward) {
  engine::TweenManager& tweens = runtime().tweens();
  const float away = forward ? -kSlideDistance : kSlideDistance;
  if (engine::GameObject* go = Live(out)) {
    tweens.KillTweens(*go);
    auto ref = out;
    // The completion runs after this call has returned, so it holds its own copy of the reference.
    tweens.MoveLocalX(*go, away, kSlideDuration).SetEase(engine::Ease::OutCubic).OnComplete([ref] { SetActive(ref, false); });
  }
  if (engine::GameObject* go = Live(in)) {
    // A view still sliding out would otherwise be switched off by that slide's completion after it
    // had come back in.
    tweens.KillTweens(*go);
    go->SetActive(true);
    go->transform().SetLocalPosition({-away, go->transform().localPosition().y});
    tweens.MoveLocalX(*go, 0.0f, kSlideDuration).SetEase(engine::Ease::OutCubic);
  }
}

void ProfileSettingManager::ShowSelectView(int n) {
  if (selecting || n < 0 || n >= kProfileSlots) return;
  selecting = true;
  Haptic();
  selectingProfileAnimalMode = n;
  const ProfileModeColors colors = ColorsOfProfileMode(n);
  SetActive(selectView, true);  // its outlines are found by tag only while active
  for (engine::GameObject* outline : runtime().FindGameObjectsWithTag(kProfileOutlineTag))
    if (auto* image = outline->GetComponent<engine::Image>()) image->color = colors.outline;
  // With no `ownedAnimals` function the list is empty and every animal is locked.
  const std::vector<int> owned = collection.ownedAnimals ? collection.ownedAnimals(n) : std::vector<int>{};
  for (size_t i = 0; i < animalButtons.size(); ++i) {
    const bool has = std::find(owned.begin(), owned.end(), static_cast<int>(i)) != owned.end();
    animalButtons[i]->interactable = has;
    if (i < animalOverlays.size()) SetActive(animalOverlays[i], !has);
    if (auto* image = animalButtons[i]->gameObject().GetComponent<engine::Image>()) image->color = colors.background;
  }
  Slide(selectView, mainView, true);
  if (backButton) backButton->color = colors.outline;
  // Only the edited slot's emote sign shows: n = 2 shows the third alone, while n = 0, the icon,
  // shows none.
  for (int slot = 0; slot < kProfileSlots; ++slot) SetActive(iconEmoteSprite[static_cast<size_t>(slot)], slot == n && n != 0);
}

void ProfileSettingManager::SelectAnimal(int n) {
  if (n < 0 || n >= kProfileAnimalCount) return;
  Haptic();
  selecting = false;
  platform::Stores& stores = core::StoresOf(runtime());
  // The mode is a public field, so it is clamped before it indexes the key table.
  const int slot = std::clamp(selectingProfileAnimalMode, 0, kProfileSlots - 1);
  keys::Write(stores, *kSlotKeys[static_cast<size_t>(slot)], n);
  // The older single-animal key follows the icon slot only; emote choices leave it alone.
  if (slot == 0) keys::Write(stores, keys::EmoteMyAnimal, n);
  stores.obscured->Save();
  RedrawSlots();
  Slide(mainView, selectView, false);
}

void ProfileSettingManager::Back() {
  Haptic();
  selecting = false;
  Slide(mainView, selectView, false);
}

void ProfileSettingManager::BadgeSettingButtonPressed(int number) {
  if (selecting) return;
  selecting = true;
  Haptic();
  Slide(badgeView, mainView, true);
  badgeSelectedNumber = number;
  for (size_t b = 0; b < badgeOverlays.size(); ++b) SetActive(badgeOverlays[b], !Available(static_cast<int>(b)));
}

void ProfileSettingManager::BadgeSettingBackButtonPressed() {
  Haptic();
  selecting = false;
  Slide(mainView, badgeView, false);
}

// -1 skips the earned check and empties the slot. An unearned badge or a number below -1 returns
// with `selecting` still set, so the selection stays open.
void ProfileSettingManager::BadgeSelectButtonPressed(int badgeSpicyNumber) {
  Haptic();
  if (badgeSpicyNumber >= 0 && !Available(badgeSpicyNumber)) return;
  if (badgeSpicyNumber < kNoFavoriteBadge) return;
  selecting = false;
  Slide(mainView, badgeView, false);
  if (collection.setFavoriteBadge) collection.setFavoriteBadge(badgeSelectedNumber, badgeSpicyNumber);
  // Reads the favourites again, since placing a badge may have taken it out of another slot.
  RedrawBadges();
}

void ProfileSettingManager::OnValueChange(engine::InputField& inputField) {
  const std::string clean = RemoveSurrogates(inputField.text());
  // Written back without notifying, so the correction does not trigger another change event.
  if (clean != inputField.text()) inputField.SetTextWithoutNotify(clean);
}

// The finished name replaces the typed one everywhere: clearing the field puts "No name" in the
// field, the title, the store and the backend request.
void ProfileSettingManager::InputFieldEndEdit() {
  if (!nameField) return;
  engine::Runtime& rt = runtime();
  const std::string name = FinishedProfileName(nameField->text());
  nameField->SetTextWithoutNotify(name);
  if (showTitleName) showTitleName(name);
  platform::Stores& stores = core::StoresOf(rt);
  keys::Write(stores, keys::PlayerName, name);
  stores.obscured->Save();
  backend::PlayfabManager::Instance(rt).UpdateUserTitleDisplayNameRequest(name);
  if (askLeaderboardConsent) askLeaderboardConsent();
}

void ProfileSettingManager::RedrawSlots() {
  engine::Runtime& rt = runtime();
  const platform::Stores& stores = core::StoresOf(rt);
  auto& common = core::QZCommonAction::Instance(rt);
  for (size_t i = 0; i < kSlotKeys.size(); ++i) {
    animalNumbers[i] = keys::Read(stores, *kSlotKeys[i]);
    if (slotImages[i]) slotImages[i]->sprite = ProfileIconSprite(animalNumbers[i]);
    if (slotNames[i]) slotNames[i]->text = common.ReturnPlayerAnimalNameFromIconNumber(animalNumbers[i]);
  }
  RedrawBadges();
  // The title's own icon follows the stored one.
  if (engine::GameObject* title = rt.FindIncludingInactive(names::kAnimalIconImage))
    if (auto* icon = title->GetComponent<engine::Image>()) icon->sprite = ProfileIconSprite(animalNumbers[0]);
}

void ProfileSettingManager::RedrawBadges() {
  engine::GameObject* row = Live(badgeRow);
  if (!row) return;
  engine::Runtime& rt = runtime();
  // The old badge pictures go at once, so a redraw in the same frame never doubles them.
  const std::vector<engine::Transform*> old = row->transform().children();
  // `old` is a separate copy of the child list, so destroying children cannot disturb this loop.
  for (engine::Transform* child : old) rt.Destroy(child->gameObject());
  const std::vector<int> favorites = collection.favoriteBadges ? collection.favoriteBadges() : std::vector<int>{};
  for (size_t slot = 0; slot < favorites.size() && slot < kBadgeX.size(); ++slot) {
    const int badge = favorites[slot];
    // An empty slot leaves a gap and the others keep their places: {4, -1, 2} draws badge 4 at
    // -173.6 and badge 2 at 173.6.
    if (badge < 0 || badge >= kBadgeCount) continue;
    engine::GameObject& go = rt.CreateObject("ProfileBadge" + std::to_string(badge), &row->transform());
    go.transform().SetLocalPosition({kBadgeX[slot], kBadgeY});
    go.transform().SetLocalScale({kBadgeScale, kBadgeScale});
    auto* image = go.AddComponent<engine::Image>();
    image->sprite = "badge" + std::to_string(badge);
    image->size = {150, 150};
    image->raycastTarget = false;
  }
}

}  // namespace zt::title
