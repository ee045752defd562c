// The shop's blue gem tab: four animals the gacha never gives, each tradeable as the icon
// or as any of the four emotes. A trade is refused while the slot already owns the animal
// or the gems fall short; a completed one joins the slot's list and is reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "economy/collection/emote_and_icon_spicy.h"
#include "engine/component.h"

namespace zt::economy {

class BlueGemTradeShop;

// Blue gems for an animal as the icon or as an emote; 0 for an animal not in the shop.
int32_t GetBlueGemPrice(bool isIcon, int emoteAnimalNumber);
inline constexpr int kShopAnimals[] = {17, 18, 19, 20};  // leopard, gorilla, shoebill, kangaroo

class BlueGemTradeShop final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "BlueGemTradeShop";

  EmoteAndIconSpicy emoteAndSpicyConfirmed = EmoteAndIconSpicy::Icon;
  int emoteAnimalNumberConfirmed = 0;
  // The last alert's two texts (shown through the scene's shared alert when it has one).
  std::string lastAlertJp, lastAlertEn;

  static int32_t GetBlueGemPrice(bool isIcon, int emoteAnimalNumber) { return economy::GetBlueGemPrice(isIcon, emoteAnimalNumber); }
  bool isCanBuy(bool isIcon, int emoteAnimalNumber) const;
  void InputBlueGemCount();
  // Open the confirmation, or the alert that refuses.
  void CalledIconSelect(int emoteAnimalNumber);
  void EmoteSelectButtonPressed(int animalEmoteNumber, int emoteSpicyNumber);
  void SimpleConfirmDialogYesButtonPressed();
  void SimpleConfirmDialogNoButtonPressed();
  bool confirmationOpen() const;
  // The scene's "ButtonSound" and a light haptic, for every button of the tab.
  void ButtonFeedback();

 private:
  void Alert(std::string_view jp, std::string_view en);
  void OpenConfirmation(EmoteAndIconSpicy slot, int animal, const std::string& text);
};

// One animal's row: its icon button, and its emote button that opens the four slots.
class BlueGemItemCell final : public engine::Component {
 public:
  int animalEmoteNumber = 17;
  BlueGemTradeShop* blueGemTradeShop = nullptr;

  void IconSelectButtonPressed();
  void EmoteListShowButtonPressed();
  void CloseEmoteListButtonPressed();
  // 0 to 3 for GOOD, Heart, Aseri, Fire.
  void SelectEmote(int emoteSpicy);
};

// Builds the tab (hidden) on the economy canvas with its four cells and confirmation.
BlueGemTradeShop& BuildBlueGemTradeShop(engine::Runtime& rt);

}  // namespace zt::economy
