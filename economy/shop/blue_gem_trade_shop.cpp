/*
 * Trades blue gems for icons and emotes, and builds the shop view. An item cell passes its animal
 * and the chosen slot to the shop, which checks ownership and balance, remembers the choice and
 * opens the confirmation dialog. Nothing is charged until the Yes button, where the checks run
 * again before the item is granted, the gems taken, the trade counted and the report sent. Cells
 * and dialog parts are found by child name, so the builders and the methods have to agree on those
 * names.
 */
#include "economy/shop/blue_gem_trade_shop.h"

#include <string>

#include "core/config/qz_common_action.h"
#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "economy/profile/emote_icon_images.h"
#include "economy/shop/blue_gem_trade_info_sender.h"
#include "economy/views/slot_look.h"
#include "economy/views/view_kit.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/audio_source.h"

namespace zt::economy {

namespace keys = core::keys;

// An icon costs three times an emote of the same animal. A price of 0 means the animal is not
// traded here; isCanBuy does not rule that out, since a balance of 0 already covers it, so the Yes
// handler checks for it.
int32_t GetBlueGemPrice(bool isIcon, int emoteAnimalNumber) {
  switch (emoteAnimalNumber) {
    case 17: return isIcon ? 90 : 30;
    case 18: case 19: case 20: return isIcon ? 45 : 15;
    default: return 0;
  }
}

// Compares the balance alone and says nothing about ownership. A balance equal to the price is
// enough: 15 gems buy a 15-gem emote.
bool BlueGemTradeShop::isCanBuy(bool isIcon, int emoteAnimalNumber) const {
  return CoinAndRubyManager::Instance(runtime()).GetBlueRubyCount() >= GetBlueGemPrice(isIcon, emoteAnimalNumber);
}

void BlueGemTradeShop::InputBlueGemCount() {
  views::SetText(gameObject(), "BlueGemCountText", std::to_string(CoinAndRubyManager::Instance(runtime()).GetBlueRubyCount()));
}

// Sound comes from a shared scene object, not from the shop's own source; if it is absent, the
// haptic still plays.
void BlueGemTradeShop::ButtonFeedback() {
  if (auto* sound = runtime().Find("ButtonSound"))
    if (auto* audio = sound->GetComponent<engine::AudioSource>()) audio->Play();
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::LightImpact);
}

// Keeps both texts before looking for the alert, so lastAlertJp and lastAlertEn hold the latest
// message even when the scene has none and it goes to the log.
void BlueGemTradeShop::Alert(std::string_view jp, std::string_view en) {
  lastAlertJp = jp;
  lastAlertEn = en;
  if (auto* alert = core::QZSimpleAlert::InScene(runtime())) alert->Show(jp, en);
  else runtime().log().Debug("BlueGemTradeShop: no alert in the scene for \"" + std::string(en) + "\"");
}

// Reads the dialog's own active flag, so there is no second flag to keep in step with it.
bool BlueGemTradeShop::confirmationOpen() const {
  engine::GameObject* dialog = views::ChildObject(gameObject(), "ConfirmDialog");
  return dialog && dialog->activeSelf();
}

// Remembers the choice for the Yes button, which receives no arguments, and then fills and shows
// the dialog.
void BlueGemTradeShop::OpenConfirmation(EmoteAndIconSpicy slot, int animal, const std::string& text) {
  emoteAndSpicyConfirmed = slot;
  emoteAnimalNumberConfirmed = animal;
  engine::GameObject* dialog = views::ChildObject(gameObject(), "ConfirmDialog");
  if (!dialog) return;
  // Lights the chosen slot's image and turns the others off, which also clears the previous
  // choice. For an icon none is lit.
  for (EmoteAndIconSpicy s : kAllSlots)
    views::SetActive(*dialog, "DialogPanel/SlotImage" + std::to_string(SlotNumber(s)), s == slot && s != EmoteAndIconSpicy::Icon);
  views::SetText(*dialog, "DialogPanel/Message", text);
  dialog->SetActive(true);
}

// Ownership is tested before the price, so a player who has the icon is told so even when short of
// gems.
void BlueGemTradeShop::CalledIconSelect(int animal) {
  ButtonFeedback();
  if (MyEmoteAnimalListManager::Instance(runtime()).isHaveEmote(EmoteAndIconSpicy::Icon, animal)) {
    Alert("既にこのアイコンを持っています", "You already have this icon");
    return;
  }
  if (!isCanBuy(true, animal)) {
    Alert("青ジェムが足りません", "Not enough blue gem");
    return;
  }
  const std::string price = std::to_string(GetBlueGemPrice(true, animal));
  OpenConfirmation(EmoteAndIconSpicy::Icon, animal,
                   core::Localized(runtime(), "青ジェム" + price + "個とアイコンを引き換えしますか？",
                                   "Would you like to use " + price + " blue gems to obtain the icon?"));
}

void BlueGemTradeShop::EmoteSelectButtonPressed(int animal, int emoteSpicyNumber) {
  ButtonFeedback();
  const EmoteAndIconSpicy slot = SlotFromNumber(emoteSpicyNumber);
  // Icons have their own price and their own path through CalledIconSelect, so a number that maps
  // to the icon slot is logged and goes no further.
  if (slot == EmoteAndIconSpicy::Icon) {
    runtime().log().Debug("EmoteSelectButtonPressed: no emote slot " + std::to_string(emoteSpicyNumber));
    return;
  }
  if (MyEmoteAnimalListManager::Instance(runtime()).isHaveEmote(slot, animal)) {
    Alert("既にこのエモートを持っています", "You already have this emote");
    return;
  }
  if (!isCanBuy(false, animal)) {
    Alert("青ジェムが不足しています", "Not enough blue gem");
    return;
  }
  const std::string price = std::to_string(GetBlueGemPrice(false, animal));
  OpenConfirmation(slot, animal,
                   core::Localized(runtime(), "青ジェム" + price + "個とエモートを引き換えしますか？",
                                   "Would you like to use " + price + " blue gems to obtain this emote?"));
}

// The remembered choice stays but has no effect, as the next OpenConfirmation overwrites it.
void BlueGemTradeShop::SimpleConfirmDialogNoButtonPressed() {
  ButtonFeedback();
  views::SetActive(gameObject(), "ConfirmDialog", false);
}

// Completes the remembered trade. With 20 gems and an emote of animal 18, the price is 15 and 5
// gems remain. A second call for the same pair stops at the ownership check, so it is not charged
// twice.
void BlueGemTradeShop::SimpleConfirmDialogYesButtonPressed() {
  if (auto* audio = gameObject().GetComponent<engine::AudioSource>()) audio->PlayOneShot("trade_complete");
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::LightImpact);
  views::SetActive(gameObject(), "ConfirmDialog", false);
  const int animal = emoteAnimalNumberConfirmed;
  const EmoteAndIconSpicy slot = emoteAndSpicyConfirmed;
  const bool icon = slot == EmoteAndIconSpicy::Icon;
  // Worked out again from the remembered pair, by the same function that priced the dialog's text.
  const int32_t price = GetBlueGemPrice(icon, animal);
  // Stops animals without a price, which would otherwise be handed out for nothing.
  if (price <= 0) return;
  // Checked again: the balance or the collection may have changed since the dialog opened.
  MyEmoteAnimalListManager& owned = MyEmoteAnimalListManager::Instance(runtime());
  if (owned.isHaveEmote(slot, animal) || !isCanBuy(icon, animal)) {
    runtime().log().Debug("BlueGemTradeShop: the confirmed trade is no longer possible");
    return;
  }
  owned.GetNewEmoteAction(slot, animal);
  CoinAndRubyManager::Instance(runtime()).MinusBlueRuby(price);
  Alert("引き換えが完了しました！", "completed.");
  // The count text is written once per call, so it is refreshed after the gems are taken.
  InputBlueGemCount();
  platform::Stores& stores = core::StoresOf(runtime());
  // Includes this trade, so the first one is reported as 1.
  const int trades = keys::Read(stores, keys::BlueGemTradeCount) + 1;
  keys::Write(stores, keys::BlueGemTradeCount, trades);
  stores.obscured->Save();
  // Has to come after MinusBlueRuby, because the sender reads the balances itself and reports them
  // as left by the trade.
  BlueGemTradeInfoSender::Instance(runtime()).PostBlueGemTradeResult(animal, SlotNumber(slot), trades);
}

void BlueGemItemCell::IconSelectButtonPressed() {
  if (blueGemTradeShop) blueGemTradeShop->CalledIconSelect(animalEmoteNumber);
}

void BlueGemItemCell::EmoteListShowButtonPressed() {
  if (blueGemTradeShop) blueGemTradeShop->ButtonFeedback();
  views::SetActive(gameObject(), "EmoteList", true);
}

void BlueGemItemCell::CloseEmoteListButtonPressed() {
  if (blueGemTradeShop) blueGemTradeShop->ButtonFeedback();
  views::SetActive(gameObject(), "EmoteList", false);
}

// emoteSpicy counts the list's buttons from 0, while slot numbers for emotes start at 1: the third
// button passes 2 and asks for slot 3. The list closes first, so it is gone whether an alert or
// the dialog follows.
void BlueGemItemCell::SelectEmote(int emoteSpicy) {
  if (!blueGemTradeShop) return;
  views::SetActive(gameObject(), "EmoteList", false);
  blueGemTradeShop->EmoteSelectButtonPressed(animalEmoteNumber, emoteSpicy + 1);
}


namespace {

// Matched to kShopAnimals by row, so both need the same order and a new animal needs an entry in
// each.
const core::LocalizedText kShopAnimalNames[] = {
    {.jp = "ヒョウ", .en = "Leopard", .ko = "표범", .de = "Leopard"},
    {.jp = "ゴリラ", .en = "Gorilla", .ko = "고릴라", .de = "Gorilla"},
    {.jp = "ハシビロコウ", .en = "Shoebill", .ko = "넓적부리황새", .de = "Schuhschnabel"},
    {.jp = "カンガルー", .en = "Kangaroo", .ko = "캥거루", .de = "Känguru"},
};

// Builds one animal's row. Rows are 260 apart and 230 high, which leaves gaps of 30, with centres
// at y 420, 160, -100 and -360.
void BuildCell(engine::Runtime& rt, BlueGemTradeShop& shop, engine::Transform& parent, int row) {
  using namespace views;
  const int animal = kShopAnimals[row];
  engine::Image& back = Panel(rt, parent, "BlueGemItemCell" + std::to_string(animal), {0, 420.0f - row * 260.0f},
                              {900, 230}, kCardBack);
  auto* cell = back.gameObject().AddComponent<BlueGemItemCell>();
  cell->animalEmoteNumber = animal;
  // The cell keeps a plain pointer to the shop that builds it and forwards its presses there.
  cell->blueGemTradeShop = &shop;
  engine::Transform& t = back.transform();
  engine::Image& picture = Panel(rt, t, "AnimalImage", {-340, 0}, {180, 180}, kCardBack);
  picture.sprite = IconAddress(animal);
  Text(rt, t, "Name", {-120, 40}, {300, 70}, 40, core::Localized(rt, kShopAnimalNames[row]))
      .color = kDark;
  // Labels take their prices from the function that also sets the charge, so the two cannot drift
  // apart.
  const std::string iconPrice = std::to_string(GetBlueGemPrice(true, animal));
  const std::string emotePrice = std::to_string(GetBlueGemPrice(false, animal));
  TextButton(rt, t, "IconButton", {150, 40}, {260, 90}, kBlueGem,
             core::Localized(rt, {.jp = "アイコン", .en = "Icon", .ko = "아이콘", .de = "Symbol"}) + " " + iconPrice, 34)
      .onClick.AddListener(*cell, [cell] { cell->IconSelectButtonPressed(); });
  TextButton(rt, t, "EmoteButton", {150, -60}, {260, 90}, kBlueGem,
             core::Localized(rt, {.jp = "エモート", .en = "Emote", .ko = "이모트", .de = "Emote"}) + " " + emotePrice, 34)
      .onClick.AddListener(*cell, [cell] { cell->EmoteListShowButtonPressed(); });
  // As large as the cell itself, so the open list takes the place of the icon and emote buttons.
  engine::Image& list = Panel(rt, t, "EmoteList", {0, 0}, {900, 230}, kViewBack);
  for (int k = 0; k < 4; ++k) {
    const SlotLook& look = LookOf(SlotFromNumber(k + 1));
    // Centres at x -330, -140, 50 and 240 with a width of 170 leave gaps of 20, and the last
    // button ends at 325, clear of the close button that begins at 375.
    TextButton(rt, list.transform(), "Slot" + std::to_string(k + 1), {-330.0f + k * 190.0f, 0}, {170, 170}, look.color,
               core::Localized(rt, look.symbol), 36)
        .onClick.AddListener(*cell, [cell, k] { cell->SelectEmote(k); });
  }
  TextButton(rt, list.transform(), "CloseEmoteList", {410, 80}, {70, 70}, kQuiet, "×", 40)
      .onClick.AddListener(*cell, [cell] { cell->CloseEmoteListButtonPressed(); });
  list.gameObject().SetActive(false);
}

}  // namespace

BlueGemTradeShop& BuildBlueGemTradeShop(engine::Runtime& rt) {
  using namespace views;
  engine::GameObject& view =
      ViewPanel(rt, BlueGemTradeShop::kObjectName, {1000, 1500}, 660,
                core::Localized(rt, {.jp = "青ジェム交換", .en = "Blue Gem Trade", .ko = "블루 젬 교환", .de = "Edelstein-Tausch"}));
  // The source that plays "trade_complete" when a trade is confirmed.
  view.AddComponent<engine::AudioSource>();
  auto* shop = view.AddComponent<BlueGemTradeShop>();
  engine::Transform& t = view.transform();
  Panel(rt, t, "BlueGemIcon", {-90, 560}, {70, 70}, engine::Color::White()).sprite = "blue_gem";
  Text(rt, t, "BlueGemCountText", {40, 560}, {200, 80}, 48);
  // The shop component must exist by now, since each cell stores its address.
  for (int row = 0; row < 4; ++row) BuildCell(rt, *shop, t, row);
  TextButton(rt, t, "ShopCloseButton", {420, 680}, {110, 110}, kQuiet, "×", 56)
      .onClick.AddListener(*shop, [&view] { view.SetActive(false); });

  engine::Image& dialog = Panel(rt, t, "ConfirmDialog", {0, 0}, {1000, 1500}, engine::Color{0, 0, 0, 0.5f});
  engine::Transform& d = Panel(rt, dialog.transform(), "DialogPanel", {0, 0}, {860, 560}, kCardBack).transform();
  for (EmoteAndIconSpicy s : kAllSlots) {
    const SlotLook& look = LookOf(s);
    // Created hidden and named by slot number, the name under which OpenConfirmation looks it up.
    Panel(rt, d, "SlotImage" + std::to_string(SlotNumber(s)), {0, 170}, {120, 120}, look.color).gameObject().SetActive(false);
  }
  Text(rt, d, "Message", {0, 20}, {800, 160}, 38).color = kDark;
  TextButton(rt, d, "YesButton", {-180, -180}, {300, 110}, kAction, core::Localized(rt, {.jp = "はい", .en = "Yes", .ko = "예", .de = "Ja"}))
      .onClick.AddListener(*shop, [shop] { shop->SimpleConfirmDialogYesButtonPressed(); });
  TextButton(rt, d, "NoButton", {180, -180}, {300, 110}, kQuiet, core::Localized(rt, {.jp = "いいえ", .en = "No", .ko = "아니요", .de = "Nein"}))
      .onClick.AddListener(*shop, [shop] { shop->SimpleConfirmDialogNoButtonPressed(); });
  dialog.gameObject().SetActive(false);
  // Needs BlueGemCountText to exist, so it comes after the view's parts are made.
  shop->InputBlueGemCount();
  view.SetActive(false);
  return *shop;
}

}  // namespace zt::economy
