/*
 * Builds and animates the coin balance and the gift button of the game-over view. BuildCoinView
 * creates both hidden; Awake then finds the objects by name and keeps weak references, and Start
 * fills in the balance and notes where the plus label rests. After that the Show methods,
 * GetWinCoin and AnimCoinPlusText can be called. Each of these does nothing and returns false
 * while the config stops coins and the shop.
 */
#include "match/director/game_over_view_director.h"

#include <string>

#include "core/config/qz_mrx_config.h"
#include "economy/daily/daily_challenge_checker.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/stage/stage_layout.h"

namespace zt::match {

namespace {

using G = GameOverViewDirector;

// Top right, clear of the result panel; the label rises from just below the balance.
constexpr engine::Vec2 kCoinLabelAt{0.78f, 0.86f};
constexpr engine::Vec2 kCoinLabelSize{300.0f, 100.0f};
constexpr engine::Vec2 kPlusOffset{40.0f, -90.0f};
// Under the balance, clear of the end menu.
constexpr engine::Vec2 kGiftButtonAt{0.78f, 0.74f};
constexpr engine::Vec2 kGiftButtonSize{200.0f, 200.0f};

// Gives an empty reference for a missing object; the methods that lock it then skip their work
// instead of failing.
engine::ObjectRef Ref(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = rt.FindIncludingInactive(name);
  return go ? go->weak() : engine::ObjectRef{};
}

}  // namespace

void BuildCoinView(engine::Runtime& rt, engine::GameObject& canvas) {
  engine::GameObject& panel = rt.CreateObject(std::string(G::kCoinLabelObject), &canvas.transform());
  panel.transform().SetPosition(stage_layout::OnScreen(rt.screenSize(), kCoinLabelAt));
  auto* back = panel.AddComponent<engine::Image>();
  back->sprite = "result_panel";
  back->size = kCoinLabelSize;
  back->raycastTarget = false;
  engine::GameObject& icon = rt.CreateObject(std::string(G::kCoinImageObject), &panel.transform());
  // The offsets follow the panel's width: 300 * 0.3 puts the icon 90 to the left of the panel's
  // origin, and 300 * 0.15 puts the text 45 to the right.
  icon.transform().SetLocalPosition({-kCoinLabelSize.x * 0.3f, 0.0f});
  auto* coin = icon.AddComponent<engine::Image>();
  coin->sprite = "coin";
  coin->size = {70.0f, 70.0f};
  coin->raycastTarget = false;
  auto* text = rt.CreateObject(std::string(G::kCoinText), &panel.transform()).AddComponent<engine::Label>();
  text->transform().SetLocalPosition({kCoinLabelSize.x * 0.15f, 0.0f});
  text->size = {180.0f, 80.0f};
  text->raycastTarget = false;
  auto* plus = rt.CreateObject(std::string(G::kCoinPlusTextObject), &panel.transform()).AddComponent<engine::Label>();
  plus->transform().SetLocalPosition(kPlusOffset);
  plus->size = {160.0f, 70.0f};
  plus->raycastTarget = false;
  // Kept at scale zero rather than inactive, so showing the panel does not reveal it;
  // AnimCoinPlusText brings it to full size.
  plus->transform().SetLocalScale({0.0f, 0.0f});
  panel.SetActive(false);

  engine::GameObject& gift = rt.CreateObject(std::string(G::kGameGiftButton), &canvas.transform());
  gift.transform().SetPosition(stage_layout::OnScreen(rt.screenSize(), kGiftButtonAt));
  auto* giftImage = gift.AddComponent<engine::Image>();
  giftImage->sprite = "gift_button";
  giftImage->size = kGiftButtonSize;
  gift.AddComponent<engine::Button>();
  gift.SetActive(false);
}

GameOverViewDirector* GameOverViewDirector::Find(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.FindIncludingInactive(kObjectName);
  return go ? go->GetComponent<GameOverViewDirector>() : nullptr;
}

// Looks up each object once, so BuildCoinView must have run before this; objects created later are
// not picked up.
void GameOverViewDirector::Awake() {
  engine::Runtime& rt = runtime();
  coinLabelObject = Ref(rt, kCoinLabelObject);
  coinText = Ref(rt, kCoinText);
  coinImageObject = Ref(rt, kCoinImageObject);
  coinPlusTextObject = Ref(rt, kCoinPlusTextObject);
  gameGiftButton = Ref(rt, kGameGiftButton);
}

void GameOverViewDirector::Start() {
  InputCoinTextCount();
  // Must be read before an animation moves the label. AnimCoinPlusText starts from this point, so
  // repeated gains do not climb higher each time.
  if (auto plus = coinPlusTextObject.lock()) plusCoinLabelStartPosition = plus->transform().localPosition();
  economy::DailyChallengeChecker::Instance(runtime()).CheckSystemDateChanged();
}

void GameOverViewDirector::InputCoinTextCount() {
  if (auto text = coinText.lock())
    if (auto* label = text->GetComponent<engine::Label>())
      label->text = std::to_string(economy::CoinAndRubyManager::Instance(runtime()).GetCoinCount());
}

// The coins are added at once and only the animation waits. True therefore means that the player
// was credited, even if the label is missing and nothing is shown.
bool GameOverViewDirector::GetWinCoin() {
  if (CoinsStopped()) return false;
  economy::CoinAndRubyManager::Instance(runtime()).PlusCoin(kWinCoins);
  engine::ComponentExtension::DelayMethod(*this, kPlusTextDelay, [this] { AnimCoinPlusText(kWinCoins); });
  return true;
}

bool GameOverViewDirector::ShowGameGiftButton() {
  auto gift = gameGiftButton.lock();
  if (!gift || CoinsStopped()) return false;
  gift->SetActive(true);
  const engine::Vec2 full = gift->transform().localScale();
  // The target size is read before the scale is zeroed; the other way round the button would grow
  // to nothing.
  gift->transform().SetLocalScale({0.0f, 0.0f});
  runtime().tweens().Scale(*gift, full, kStepSeconds).SetEase(engine::Ease::OutBack);
  return true;
}

bool GameOverViewDirector::CoinsStopped() const { return core::QZMrxConfig::Instance(runtime()).isStopCoinAndShop(); }

bool GameOverViewDirector::ShowCoinLabel() {
  auto panel = coinLabelObject.lock();
  if (!panel || CoinsStopped()) return false;
  panel->SetActive(true);
  panel->transform().SetLocalScale({0.0f, 0.0f});
  runtime().tweens().Scale(*panel, 1.0f, kStepSeconds).SetEase(engine::Ease::OutBack);
  return true;
}

bool GameOverViewDirector::AnimCoinPlusText(int32_t plusCount) {
  auto plus = coinPlusTextObject.lock();
  auto icon = coinImageObject.lock();
  auto panel = coinLabelObject.lock();
  if (!plus || !icon || !panel || CoinsStopped()) return false;
  engine::TweenManager& tw = runtime().tweens();
  plus->transform().SetLocalPosition(plusCoinLabelStartPosition);
  plus->transform().SetLocalScale({1.0f, 1.0f});
  if (auto* label = plus->GetComponent<engine::Label>()) label->text = "+" + std::to_string(plusCount);
  tw.MoveLocalY(*plus, plusCoinLabelStartPosition.y + kPlusRise, kStepSeconds);
  // One whole turn, from wherever the coin stands.
  tw.RotateBy(*icon, 360.0f, kStepSeconds);
  // The balance text is left alone for one step while the label rises and the coin turns. Then the
  // total is read afresh from the manager, and the panel swells to 1.4 and returns to 1 over two
  // more steps.
  tw.Sequence(*this)
      .AppendInterval(kStepSeconds)
      .AppendCallback([this] { InputCoinTextCount(); })
      .Append(tw.Scale(*panel, 1.4f, kStepSeconds))
      .Append(tw.Scale(*panel, 1.0f, kStepSeconds));
  // Shrinking starts at 0.7 s and ends at 0.9 s, leaving the label at scale zero, as it was built.
  tw.Scale(*plus, 0.0f, 0.2f).SetDelay(0.7f);
  return true;
}

}  // namespace zt::match
