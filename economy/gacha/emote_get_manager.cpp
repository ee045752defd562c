/*
 * Runs one paid draw on the gacha screen and builds that screen. A press on the play button
 * charges the wallet, raises the draw counter, then decides, stores and reports the result at
 * once; what follows is a set of delayed callbacks that play sounds, move the egg and reveal what
 * is already settled. lastResult and lastWasRepeat carry the outcome to those callbacks, and
 * gachaPlaying holds off a second draw or a close until the last of them clears it. Screen parts
 * are found by child name, so the names in BuildEmoteGetView and in the methods have to match.
 */
#include "economy/gacha/emote_get_manager.h"

#include <string>

#include "core/config/qz_common_action.h"
#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "economy/gacha/gacha_result_sender.h"
#include "economy/profile/emote_icon_images.h"
#include "economy/views/slot_look.h"
#include "economy/views/view_kit.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/audio_source.h"
#include "engine/component_extension.h"
#include "engine/tween/tween_manager.h"

namespace zt::economy {

namespace keys = core::keys;
using engine::ComponentExtension::DelayMethod;
using platform::HapticKind;

namespace {

// Local positions on the screen's panel. The egg shares the stork's x and starts 100 units lower
// (520 against 420).
constexpr engine::Vec2 kStorkStart{-380.0f, 520.0f};
constexpr engine::Vec2 kEggStart{-380.0f, 420.0f};
constexpr engine::Vec2 kEggLanded{0.0f, 0.0f};

}  // namespace

// Uses the source that BuildEmoteGetView puts on this object; without one the step is silent and
// the draw goes on.
void EmoteGetManager::Sound(std::string_view clip) {
  if (auto* audio = gameObject().GetComponent<engine::AudioSource>()) audio->PlayOneShot(clip);
}

// Writes the balance once. The text does not follow the wallet, so this runs again after the price
// is taken.
void EmoteGetManager::ShowCoinCount() {
  views::SetText(gameObject(), "GachaCoinText", std::to_string(CoinAndRubyManager::Instance(runtime()).GetCoinCount()));
}

// Runs on opening, at the start of a draw and again when the egg goes, so a fall begins at y 420
// wherever the previous tween left the egg.
void EmoteGetManager::ResetStage() {
  if (auto* stork = views::ChildObject(gameObject(), "Stork")) stork->transform().SetLocalPosition(kStorkStart);
  if (auto* egg = views::ChildObject(gameObject(), "Egg")) {
    egg->transform().SetLocalPosition(kEggStart);
    egg->SetActive(false);
  }
}

void EmoteGetManager::ShowButtonPressed() {
  Sound("button");
  if (auto* canvas = runtime().Find(kTitleMainCanvas)) canvas->SetActive(false);
  ResetStage();
  gameObject().SetActive(true);
  for (std::string_view hidden : {"ResultCard", "ResultWinText", "RubyChangedText", "ResultParticles"})
    views::SetActive(gameObject(), hidden, false);
  // Blanked rather than hidden: DelayActionGachaResult sets this text without activating its
  // object.
  views::SetText(gameObject(), "ResultAnimalName", "");
  views::SetActive(gameObject(), "Balloons", true);
  ShowCoinCount();
}

void EmoteGetManager::CloseButtonPressed() {
  // Refused during a draw, because the pending callbacks still act on this screen.
  if (gachaPlaying) return;
  Sound("button");
  // ShowButtonPressed switched this canvas off, so the lookup has to include inactive objects or
  // the title would stay hidden.
  if (auto* canvas = runtime().FindIncludingInactive(kTitleMainCanvas)) canvas->SetActive(true);
  views::SetActive(gameObject(), "Balloons", false);
  gameObject().SetActive(false);
  core::QZCommonAction::Instance(runtime()).HapticAction(HapticKind::MediumImpact);
}

// Takes the price and settles the result within the call, then schedules the show. With 99 coins
// it plays the error sound and leaves wallet and counter alone; with exactly 100 it draws and
// leaves 0.
void EmoteGetManager::PlayGachaButtonPressed() {
  if (gachaPlaying) return;
  CoinAndRubyManager& wallet = CoinAndRubyManager::Instance(runtime());
  // This and gachacount_tmp keep the values from before the draw for the report: with 250 coins
  // and 7 earlier draws, 250 and 7 are sent, while the wallet falls to 150 and the stored counter
  // rises to 8.
  coincount_tmp = wallet.GetCoinCount();
  if (coincount_tmp < coinCount_1Play) {
    Sound("error");
    return;
  }
  gachaPlaying = true;
  Sound("gacha_start");
  wallet.MinusCoin(coinCount_1Play);
  ShowCoinCount();
  platform::Stores& stores = core::StoresOf(runtime());
  gachacount_tmp = keys::Read(stores, keys::gacha_count_normal);
  keys::Write(stores, keys::gacha_count_normal, gachacount_tmp + 1);

  // The egg sequence; the result is decided and stored at its start.
  DecideEmoteGachaResult();
  ResetStage();
  if (auto* coin = views::ChildObject(gameObject(), "GachaCoinText")) {
    auto seq = runtime().tweens().Sequence(*this);
    seq.Append(runtime().tweens().Scale(*coin, 1.2f, 0.2f));
    seq.Append(runtime().tweens().Scale(*coin, 1.0f, 0.2f));
  }
  // The delays in this method count from the press, not from one another, so changing one constant
  // does not shift the later steps. The fall lasts 1.42 - 1.0 = 0.42 seconds and ends as the click
  // sounds.
  DelayMethod(*this, kEggShownAt, [this] {
    if (auto* egg = views::ChildObject(gameObject(), "Egg")) {
      egg->SetActive(true);
      runtime().tweens().MoveLocalY(*egg, kEggLanded.y, kEggClickAt - kEggShownAt);
    }
  });
  DelayMethod(*this, kEggClickAt, [this] {
    Sound("egg_click");
    core::QZCommonAction::Instance(runtime()).HapticAction(HapticKind::LightImpact);
  });
  // Three turns of 0.1 seconds bring the egg upright at 2.4 + 0.3 = 2.7, just as the particles
  // start.
  DelayMethod(*this, kEggShakeAt, [this] {
    if (auto* egg = views::ChildObject(gameObject(), "Egg")) {
      auto seq = runtime().tweens().Sequence(*this);
      seq.Append(runtime().tweens().Rotate(*egg, 12.0f, 0.1f));
      seq.Append(runtime().tweens().Rotate(*egg, -12.0f, 0.1f));
      seq.Append(runtime().tweens().Rotate(*egg, 0.0f, 0.1f));
    }
  });
  DelayMethod(*this, kResultParticleAt, [this] { PlayResultParticle(); });
  DelayMethod(*this, kCloudsAt, [this] { views::SetActive(gameObject(), "Clouds", true); });
  // The egg goes while the clouds are still up, 0.1 seconds after they appear; the card follows
  // 0.25 seconds later.
  DelayMethod(*this, kEggGoneAt, [this] {
    ResetStage();
    views::SetActive(gameObject(), "Clouds", false);
  });
  DelayMethod(*this, kCardShownAt, [this] { views::SetActive(gameObject(), "ResultCard", true); });
  // Uses the flag saved at the decision. Asking the collection here would call a new pair a
  // repeat, as it has been added by now.
  DelayMethod(*this, kResultTextAt, [this] {
    if (lastWasRepeat) ShowRubyChangedText();
    else DelayActionGachaResult();
  });
  // The last step, from which play and close work again.
  DelayMethod(*this, kDrawEndsAt, [this] {
    gachaPlaying = false;
    views::SetActive(gameObject(), "ResultParticles", false);
  });
  core::QZCommonAction::Instance(runtime()).HapticAction(HapticKind::MediumImpact);
}

// Draws and books the outcome without waiting for the animation. Ownership must be read before
// GetNewEmoteAction, or a new pair would count as a repeat and pay gems. The report takes four
// plain integers in the order animal, slot, coins, draws, so swapping two would still compile.
void EmoteGetManager::DecideEmoteGachaResult() {
  lastResult = DrawGachaResult(runtime().random());
  resultSpicyNum = SlotNumber(lastResult.slot);
  resultAnimalSpicyNum = lastResult.animal;
  ShowResultCard();
  MyEmoteAnimalListManager& owned = MyEmoteAnimalListManager::Instance(runtime());
  lastWasRepeat = owned.isHaveEmote(lastResult.slot, lastResult.animal);
  if (lastWasRepeat) CoinAndRubyManager::Instance(runtime()).PlusBlueRuby(kRepeatBlueGems);
  else owned.GetNewEmoteAction(lastResult.slot, lastResult.animal);
  GachaResultSender::Instance(runtime()).PostGachaResult(lastResult.animal, resultSpicyNum, coincount_tmp,
                                                         gachacount_tmp);
}

// Sets the card up for lastResult. The other pool pictures are switched off as well, so the
// previous draw's animal does not remain beside the new one.
void EmoteGetManager::ShowResultCard() {
  engine::GameObject* card = views::ChildObject(gameObject(), "ResultCard");
  if (!card) return;
  const bool icon = lastResult.slot == EmoteAndIconSpicy::Icon;
  const views::SlotLook& look = views::LookOf(lastResult.slot);
  if (auto* image = card->GetComponent<engine::Image>()) image->color = look.color;
  views::SetActive(*card, "Symbol", !icon);
  views::SetText(*card, "Symbol", core::Localized(runtime(), look.symbol));
  for (size_t i = 0; i < kGachaPool.size(); ++i) {
    engine::GameObject* animal = views::ChildObject(*card, "Animal" + std::to_string(kGachaPool[i]));
    if (!animal) continue;
    // Compares pool positions, not animal numbers: index 2 is animal 9, whose picture is named
    // "Animal9".
    const bool drawn = static_cast<int>(i) == lastResult.poolIndex;
    animal->SetActive(drawn);
    if (drawn) animal->transform().SetLocalPosition(ResultAnimalOffset(lastResult.poolIndex, icon));
  }
}

void EmoteGetManager::DelayActionGachaResult() {
  views::SetActive(gameObject(), "ResultWinText", true);
  views::SetText(gameObject(), "ResultWinText", core::Localized(runtime(), GachaWinText(lastResult.slot)));
  views::SetText(gameObject(), "ResultAnimalName", core::Localized(runtime(), ReturnAnimalName(lastResult.animal)));
}

// The amount is written out in each language, so it has to change together with kRepeatBlueGems.
void EmoteGetManager::ShowRubyChangedText() {
  views::SetActive(gameObject(), "RubyChangedText", true);
  views::SetText(gameObject(), "RubyChangedText",
                 core::Localized(runtime(), {.jp = "持っているので青ジェム+5", .en = "Already owned: +5 blue gems",
                                             .ko = "이미 보유: 블루 젬 +5"}));
}

// The delays here count from 2.7, so the heavy haptic comes at 2.8 with the clouds and the prize
// sound at 3.1, shortly before the card at 3.15.
void EmoteGetManager::PlayResultParticle() {
  views::SetActive(gameObject(), "ResultParticles", true);
  DelayMethod(*this, 0.1f, [this] { core::QZCommonAction::Instance(runtime()).HapticAction(HapticKind::HeavyImpact); });
  DelayMethod(*this, 0.4f, [this] { Sound("gacha_prize"); });
}

EmoteGetManager& BuildEmoteGetView(engine::Runtime& rt) {
  using namespace views;
  engine::GameObject& canvas = EconomyCanvas(rt);
  const engine::Vec2 c = ScreenCentre(rt);
  engine::Image& root = Panel(rt, canvas.transform(), std::string(EmoteGetManager::kObjectName), c, LayoutSize(rt),
                              engine::Color::FromBytes(49, 208, 251, 255));
  engine::GameObject& view = root.gameObject();
  view.AddComponent<engine::AudioSource>();
  // Added before the buttons, whose listeners capture this pointer.
  auto* manager = view.AddComponent<EmoteGetManager>();
  engine::Transform& t = view.transform();
  Text(rt, t, "Title", {0, 820}, {900, 120}, 64, core::Localized(rt, {.jp = "エモートガチャ", .en = "Emote Gacha", .ko = "이모트 가챠"}));
  Panel(rt, t, "CoinPanel", {0, 700}, {360, 100}, kViewBack);
  Text(rt, t, "GachaCoinText", {0, 700}, {300, 90}, 48);
  Panel(rt, t, "Balloons", {380, 600}, {90, 120}, engine::Color::White()).sprite = "gacha_balloons";
  Panel(rt, t, "Stork", kStorkStart, {220, 140}, engine::Color::White()).sprite = "gacha_stork";
  engine::Image& egg = Panel(rt, t, "Egg", kEggStart, {160, 200}, engine::Color::White());
  egg.sprite = "gacha_egg";
  egg.gameObject().SetActive(false);
  engine::Image& clouds = Panel(rt, t, "Clouds", {0, 0}, {600, 300}, engine::Color::White());
  clouds.sprite = "gacha_clouds";
  clouds.gameObject().SetActive(false);
  engine::Image& particles = Panel(rt, t, "ResultParticles", {0, 0}, {700, 700}, engine::Color::White());
  particles.sprite = "gacha_sparkle";
  particles.gameObject().SetActive(false);
  engine::Image& card = Panel(rt, t, "ResultCard", {0, 0}, {420, 420}, kCardBack);
  Text(rt, card.transform(), "Symbol", {110, 110}, {160, 90}, 44);
  // One picture for each pool animal, stacked at the same place; ShowResultCard picks one and
  // moves it.
  for (size_t i = 0; i < kGachaPool.size(); ++i) {
    const int animal = kGachaPool[i];
    engine::Image& image = Panel(rt, card.transform(), "Animal" + std::to_string(animal), {}, {220, 220}, kCardBack);
    image.sprite = IconAddress(animal);
    Text(rt, image.transform(), "Name", {0, -20}, {220, 80}, 40, core::Localized(rt, ReturnAnimalName(animal))).color = kDark;
  }
  card.gameObject().SetActive(false);
  Text(rt, t, "ResultWinText", {0, -300}, {900, 100}, 60).gameObject().SetActive(false);
  Text(rt, t, "ResultAnimalName", {0, -400}, {900, 90}, 52);
  Text(rt, t, "RubyChangedText", {0, -300}, {900, 100}, 48).gameObject().SetActive(false);
  // The label spells out the price, while coinCount_1Play is what gets charged; change both
  // together.
  engine::Button& play = TextButton(rt, t, "PlayGachaButton", {0, -680}, {560, 150}, kAction,
                                    core::Localized(rt, {.jp = "100コインで引く", .en = "Draw for 100 coins", .ko = "100코인으로 뽑기"}));
  play.onClick.AddListener(*manager, [manager] { manager->PlayGachaButtonPressed(); });
  engine::Button& close = TextButton(rt, t, "GachaCloseButton", {-440, 860}, {140, 110}, kQuiet, "×", 64);
  close.onClick.AddListener(*manager, [manager] { manager->CloseButtonPressed(); });
  view.SetActive(false);
  return *manager;
}

}  // namespace zt::economy
