/*
 * Adds the economy's entry points to the title screen and keeps them in step with the configured
 * switches. The build function makes the pop-up views first, then a column of buttons whose
 * callbacks open them. The switches, the coin balance and the challenge badge are left to the menu
 * component's start, which finds its targets by name and so needs the finished column. The gem
 * shop button goes through a maintenance check before its view appears.
 */
#include "economy/views/title_economy.h"

#include <string>

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "economy/collection/emote_and_icon_select_view.h"
#include "economy/daily/bonus_coin_view_controller.h"
#include "economy/daily/bonus_gift_checker.h"
#include "economy/daily/daily_challenge_view.h"
#include "economy/gacha/emote_get_manager.h"
#include "economy/profile/animal_icon_setting_controller.h"
#include "economy/profile/badge_select_view.h"
#include "economy/shop/blue_gem_trade_shop.h"
#include "economy/views/view_kit.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/audio_source.h"

namespace zt::economy {

namespace keys = core::keys;

namespace {

template <class View>
View* Find(engine::Runtime& rt, std::string_view name) {
  // Inactive objects must be searched too, because a view stays hidden until its button opens it.
  // An object without the wanted component gives null, just like a missing one.
  engine::GameObject* go = rt.FindIncludingInactive(name);
  return go ? go->GetComponent<View>() : nullptr;
}

}  // namespace

void ShowBlueGemMenu(engine::Runtime& rt) {
  if (engine::GameObject* sound = rt.Find("ButtonSound"))
    if (auto* audio = sound->GetComponent<engine::AudioSource>()) audio->Play();
  core::QZCommonAction::Instance(rt).HapticAction(platform::HapticKind::LightImpact);
  // Checked at each press, after the sound and haptic, so a refused press still gives feedback.
  // The button itself is hidden by a different switch, the one Start reads.
  if (core::QZMrxConfig::Instance(rt).bluegemShopMaintenance) {
    if (auto* alert = core::QZSimpleAlert::InScene(rt))
      alert->ShowWithCloseButton("申し訳ございません。現在メンテナンス中です。", "Sorry, the shop is under maintenance.");
    return;
  }
  if (auto* shop = Find<BlueGemTradeShop>(rt, BlueGemTradeShop::kObjectName)) {
    shop->gameObject().SetActive(true);
    // Refreshed on every opening, since the balance may have changed while the tab was hidden.
    shop->InputBlueGemCount();
  }
}

void TitleEconomy::InputCoinCount() {
  engine::Runtime& rt = runtime();
  engine::GameObject* coins = rt.FindIncludingInactive(BonusCoinViewController::kTitleCoinLabel);
  if (!coins) return;
  const bool stopped = core::QZMrxConfig::Instance(rt).isStopCoinAndShop();
  // Hiding the panel does not stop the label update below: the label was looked up with inactive
  // objects included, so its text stays current while it is out of sight.
  if (engine::GameObject* panel = rt.FindIncludingInactive("TitleCoinPanel")) panel->SetActive(!stopped);
  if (auto* label = coins->GetComponent<engine::Label>())
    label->text = std::to_string(CoinAndRubyManager::Instance(rt).GetCoinCount());
}

void TitleEconomy::Start() {
  engine::Runtime& rt = runtime();
  platform::Stores& stores = core::StoresOf(rt);
  const bool stopped = core::QZMrxConfig::Instance(rt).isStopCoinAndShop();
  // Both paths are direct children of the menu object this component sits on. The daily button
  // follows its own stored switch, so stopping coins and the shop does not hide it.
  views::SetActive(gameObject(), kShopMenuButton, !stopped);
  views::SetActive(gameObject(), kDailyChallengeButton, !keys::Read(stores, keys::StopDailyChallenge));
  InputCoinCount();
  // The checker keeps this callback after Start returns. It captures the runtime rather than this
  // component, so the runtime has to outlive it; the call below draws the badge for the first
  // time.
  BonusGiftChecker::Instance(rt).redrawDailyChallengeBadge = [&rt] { DecideBadgeShow(rt); };
  DecideBadgeShow(rt);
}

void BuildTitleEconomy(engine::Runtime& rt) {
  using namespace views;
  engine::GameObject& layer = TitleLayer(rt);
  // In the layer's own units, not pixels, so the offsets from the right and top edges below hold
  // on any device.
  const engine::Vec2 screen = TitleLayerSize(rt);

  // The coin count, unless the title has its own.
  if (!rt.FindIncludingInactive(BonusCoinViewController::kTitleCoinLabel)) {
    engine::Image& panel = Panel(rt, layer.transform(), "TitleCoinPanel", {screen.x - 200.0f, screen.y - 160.0f},
                                 {300, 100}, kViewBack);
    Panel(rt, panel.transform(), "CoinIcon", {-100, 0}, {70, 70}, engine::Color::White()).sprite = "coin";
    engine::Label& label = Text(rt, panel.transform(), std::string(BonusCoinViewController::kTitleCoinLabel), {40, 0},
                                {200, 90}, 48);
    // The coin sound sits on the label's own object, so a lookup by the label's name reaches both.
    label.gameObject().AddComponent<engine::AudioSource>()->clip = "coin";
  }

  engine::GameObject& menu = rt.CreateObject(std::string(kEconomyMenu), &layer.transform());
  // A column at the right edge, clear of the title's stage, play button and button row.
  menu.transform().SetLocalPosition({screen.x - 85.0f, screen.y * 0.5f});
  // Start looks up buttons that are only made further down, so it must not run until this function
  // has finished.
  auto* start = menu.AddComponent<TitleEconomy>();

  if (!rt.FindIncludingInactive(EmoteIconImageAddressable::kObjectName))
    rt.CreateObject(std::string(EmoteIconImageAddressable::kObjectName)).AddComponent<EmoteIconImageAddressable>();
  EmoteGetManager& gacha = BuildEmoteGetView(rt);
  EmoteCollectionView& collection = BuildEmoteCollectionView(rt);
  // The returned shop is not kept, because ShowBlueGemMenu finds it by name at each press.
  BuildBlueGemTradeShop(rt);
  BadgeSelectView& badges = BuildBadgeSelectView(rt);
  DailyChallengeView& challenges = BuildDailyChallengeView(rt);
  BuildBonusCoinView(rt, GiftScene::Title);

  struct Entry {
    std::string_view name;
    core::LocalizedText caption;
    engine::Color color;
    std::function<void()> open;
  };
  // Array order is the order down the column. The callbacks hold references to the views built
  // above, so those views must live as long as the buttons do.
  const Entry entries[] = {
      {"GachaMenuButton", {.jp = "ガチャ", .en = "Gacha", .ko = "가챠", .de = "Gacha"}, kAction,
       [&gacha] { gacha.ShowButtonPressed(); }},
      {"CollectionMenuButton", {.jp = "コレクション", .en = "Collection", .ko = "컬렉션", .de = "Sammlung"}, kQuiet,
       [&collection] { collection.Show(); }},
      {kShopMenuButton, {.jp = "青ジェム", .en = "Gem Shop", .ko = "블루 젬", .de = "Edelsteine"}, kBlueGem,
       [&rt] { ShowBlueGemMenu(rt); }},
      {"BadgeMenuButton", {.jp = "バッジ", .en = "Badges", .ko = "배지", .de = "Abzeichen"}, kQuiet,
       [&badges] { badges.Show(); }},
      {kDailyChallengeButton, {.jp = "デイリー", .en = "Daily", .ko = "데일리", .de = "Täglich"}, kAction,
       [&challenges] { challenges.Show(); }},
  };
  // Buttons are 120 high, which leaves gaps of 20. The five entries sit at 0, -140, -280, -420 and
  // -560 from the menu's position, so on a layer 2000 high they run from y 1000 down to 440.
  constexpr float kStep = 140.0f;
  for (size_t i = 0; i < std::size(entries); ++i) {
    const Entry& e = entries[i];
    engine::Button& button = TextButton(rt, menu.transform(), std::string(e.name), {0, -static_cast<float>(i) * kStep},
                                        {150, 120}, e.color, core::Localized(rt, e.caption), 24);
    button.onClick.AddListener(*start, e.open);
  }
  if (engine::GameObject* daily = ChildObject(menu, kDailyChallengeButton)) {
    // Child of the button, so it disappears with it. At (62, 48) the 40-unit dot reaches 82 and
    // 68, overhanging the button's top right corner (75, 60) by 7 and 8.
    engine::Image& dot = Panel(rt, daily->transform(), std::string(kDailyChallengeBadge), {62, 48}, {40, 40},
                               engine::Color::FromBytes(235, 50, 50));
    // Otherwise the dot would take presses meant for the button under it.
    dot.raycastTarget = false;
    dot.gameObject().SetActive(false);
  }
}

}  // namespace zt::economy
