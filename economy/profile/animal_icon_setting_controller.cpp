/*
 * Places profile animal icons and handles the favourite-animal picker. EmoteIconImageAddressable
 * holds the list of image addresses, and each AnimalIconSettingController copies it when first
 * asked to show an icon. FavoriteAnimalSelect works apart from that list, with its own sprites and
 * stored key.
 */
#include "economy/profile/animal_icon_setting_controller.h"

#include "backend/playfab_manager.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "economy/profile/emote_icon_images.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"

namespace zt::economy {

namespace keys = core::keys;

void EmoteIconImageAddressable::SetUp() {
  favoriteAnimalSpritesList.assign(kIconAnimalCount, firstSprite);
  for (int i = 0; i < kIconAnimalCount; ++i) favoriteAnimalSpritesList[i] = std::string(IconAddress(i));
}

void AnimalIconSettingController::Start() {
  if (isTopPageIcon) SetAnimalIconImage(keys::Read(core::StoresOf(runtime()), keys::IconAnimalNumber));
}

void AnimalIconSettingController::SetAnimalIconImage(int iconNum) {
  // The copy is made only while the own list is empty. If the shared object is missing, the list
  // stays empty and every number falls into the error branch below.
  if (favoriteAnimalSpritesList.empty())
    if (engine::GameObject* shared = runtime().FindIncludingInactive(EmoteIconImageAddressable::kObjectName))
      if (auto* images = shared->GetComponent<EmoteIconImageAddressable>())
        favoriteAnimalSpritesList = images->favoriteAnimalSpritesList;
  // Stored before the image is looked up, so the number is kept even when this object has no image
  // to draw it on.
  iconAnimalNumber = iconNum;
  if (iconNum < 0 || iconNum >= GetAnimalIconCount()) {
    iconAnimalNumber = 0;
    runtime().log().Debug("SetAnimalIconImage Error");
    return;
  }
  auto* image = gameObject().GetComponent<engine::Image>();
  if (!image) return;
  image->sprite = favoriteAnimalSpritesList[iconNum];
  // The artwork's offsets are for a 180-unit icon; a 2D transform's z scale is always 1.
  const float f = image->size.y / 180.0f;
  transform().SetLocalPosition(IconOffset(iconNum) * f);
  if (isCustomScale) transform().SetLocalScale(IconCustomScale(iconNum));
  transform().SetLocalRotation(IconRotation(iconNum));
}

// Remembers the resting place, so each pick is offset from there and repeated picks do not drift.
void FavoriteAnimalSelect::Awake() {
  if (engine::GameObject* image = runtime().FindIncludingInactive(kImageObject)) {
    startX = image->transform().localPosition().x;
    startY = image->transform().localPosition().y;
  }
}

void FavoriteAnimalSelect::AnimalSelectButtonPressed(int n) {
  if (n < 0 || n >= static_cast<int>(pickerSprites.size())) return;
  engine::Runtime& rt = runtime();
  if (engine::GameObject* go = rt.FindIncludingInactive(kImageObject)) {
    if (auto* image = go->GetComponent<engine::Image>()) image->sprite = pickerSprites[n];
    engine::Vec2 at{startX, startY};
    // Animals 2, 3 and 4 get a small shift of their own; the rest sit at the resting place.
    if (n == 2) at = at + engine::Vec2{0.0f, -15.0f};
    if (n == 3) at = at + engine::Vec2{-4.0f, -5.0f};
    if (n == 4) at = at + engine::Vec2{0.0f, -20.0f};
    go->transform().SetLocalPosition(at);
  }
  if (engine::GameObject* popUp = rt.FindIncludingInactive(kPopUpObject))
    if (auto* panel = popUp->GetComponent<core::QZPopUp>()) panel->Close();
  platform::Stores& stores = core::StoresOf(rt);
  keys::Write(stores, keys::EmoteMyAnimal, n);
  stores.obscured->Save();
  // The choice is already saved locally by now, so it survives when no backend manager exists to
  // receive the avatar.
  if (auto* playfab = backend::PlayfabManager::Existing(rt)) playfab->UpdateAvatarEmoteUrl(std::to_string(n));
}

}  // namespace zt::economy
