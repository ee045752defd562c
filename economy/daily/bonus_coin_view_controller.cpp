/*
 * Runs the gift pop-up, which pays coins either at once or for a watched video. ShowAction opens
 * it and sets canPressButton; both buttons check and clear that flag, so a second press does
 * nothing unless the video failed to start. On the video path VideoEarned pays and sets earned_,
 * then VideoClosed closes the view and shows the gain. The scene field decides which gift button
 * is hidden, how the gift is recorded and where the coins appear.
 */
#include "economy/daily/bonus_coin_view_controller.h"

#include <memory>
#include <string>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "economy/daily/bonus_gift_checker.h"
#include "economy/daily/daily_challenge_checker.h"
#include "economy/daily/daily_challenge_view.h"
#include "economy/daily/rewarded_video_of.h"
#include "economy/views/view_kit.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/audio_source.h"
#include "engine/component_extension.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace zt::economy {

namespace keys = core::keys;
using engine::ComponentExtension::DelayMethod;

namespace {

// Seconds, counted from the button press or the video's close. The coin display starts at 0.4,
// just before the view is deactivated at 0.5.
constexpr float kCoinLabelDelay = 0.5f;
constexpr float kPlusDelay = 0.4f;
constexpr float kMusicResumeDelay = 0.1f;

const core::LocalizedText kAdLoaded{.jp = "広告ロード完了", .en = "Ad Loaded."};
const core::LocalizedText kAdLoading{.jp = "広告ロード中", .en = "Loading ad."};
const core::LocalizedText kAdFailed{.jp = "広告ロード失敗", .en = "Failed to load ad"};

bool CoinsStopped(engine::Runtime& rt) { return core::QZMrxConfig::Instance(rt).isStopCoinAndShop(); }

}  // namespace

// The search includes inactive objects because the view is inactive until it is opened and again
// after it closes.
BonusCoinViewController* BonusCoinViewController::InScene(engine::Runtime& rt) {
  engine::GameObject* go = rt.FindIncludingInactive(kObjectName);
  return go ? go->GetComponent<BonusCoinViewController>() : nullptr;
}

void BonusCoinViewController::ChangeAdLoadStatusText(std::string_view str) {
  if (statusText) statusText->text = std::string(str);
}

void BonusCoinViewController::ListenToVideo() {
  // The listener is held by the rewarded video and not by this view, so each callback checks the
  // weak pointer first and touches `this` only while the component still exists.
  std::weak_ptr<engine::Component> alive = weak_from_this();
  auto guarded = [this, alive](void (BonusCoinViewController::*step)()) {
    return [this, alive, step] {
      if (!alive.expired()) (this->*step)();
    };
  };
  // Captures the text in all its languages and picks one when the callback runs, so the status
  // follows the language in use at that moment.
  auto status = [this, alive](core::LocalizedText text) {
    return [this, alive, text] {
      if (!alive.expired()) ChangeAdLoadStatusText(core::Localized(runtime(), text));
    };
  };
  RewardedVideoOf(runtime()).SetListener({.loaded = status(kAdLoaded),
                                          .failedToLoad = status(kAdFailed),
                                          .earned = guarded(&BonusCoinViewController::VideoEarned),
                                          .closed = guarded(&BonusCoinViewController::VideoClosed)});
}

void BonusCoinViewController::ShowAction() {
  engine::Runtime& rt = runtime();
  if (!DailyViewsMayOpen(rt)) return;
  // Read at each opening, so a volume changed since the last one takes effect.
  if (auto* audio = gameObject().GetComponent<engine::AudioSource>())
    audio->SetVolume(keys::Read(core::StoresOf(rt), keys::soundvolume));
  canPressButton = true;
  // Lets a delayed close from an earlier opening notice that it is out of date.
  ++openings_;
  OpenPopUp(gameObject());
  // Set before Load() below, so that the outcome of the load can reach the status text.
  ListenToVideo();
  platform::RewardedVideo& video = RewardedVideoOf(rt);
  ChangeAdLoadStatusText(core::Localized(rt, video.IsReady() ? kAdLoaded : kAdLoading));
  if (!video.IsReady()) video.Load();
}

// The object stays active for half a second, long enough for the pop-up's 0.1 second closing
// tween, and is then switched off after the coin label is refreshed.
void BonusCoinViewController::CloseAction() {
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->Close();
  // If opening 3 is closed and the view is reopened within the delay, openings_ is 4 when the step
  // runs; 3 and 4 differ, so the view stays active.
  const int opening = openings_;
  DelayMethod(*this, kCoinLabelDelay, [this, opening] {
    InputCoinLableCount();
    // Opened again meanwhile: that opening stays.
    if (opening == openings_) gameObject().SetActive(false);
  });
}

void BonusCoinViewController::HideGiftButton() {
  const std::string_view name = scene == GiftScene::Title ? kTitleGiftButton : kGameGiftButton;
  if (engine::GameObject* button = runtime().FindIncludingInactive(name)) button->SetActive(false);
}

void BonusCoinViewController::NormalCoinGetButtonPressed() {
  if (!canPressButton) return;
  // Cleared before anything is paid, so pressing again while the pop-up is closing gives no second
  // gift.
  canPressButton = false;
  HideGiftButton();
  if (auto* audio = gameObject().GetComponent<engine::AudioSource>()) audio->PlayOneShot("gift");
  // The wallet is credited first; CoinPlusAction only displays the gain, so the balance does not
  // depend on the delayed animation.
  CoinAndRubyManager::Instance(runtime()).PlusCoin(kTakeNowCoins);
  CoinPlusAction(kTakeNowCoins);
  // A title gift is recorded by its time, a game gift by raising a count.
  if (scene == GiftScene::Title) BonusGiftChecker::Instance(runtime()).SaveGetBonusTime();
  else BonusGiftChecker::Instance(runtime()).PlusGameBonusCount();
  CloseAction();
}

void BonusCoinViewController::NormalCoinGetButtonPressedGameScene() { NormalCoinGetButtonPressed(); }

void BonusCoinViewController::RewardCoinGetButtonPressed() {
  platform::RewardedVideo& video = RewardedVideoOf(runtime());
  // When the video is not ready the flag is left alone, so the player can still use the other
  // button or try again later.
  if (!video.IsReady() || !canPressButton) return;
  canPressButton = false;
  if (pauseMusic) pauseMusic(true);
  // Reset for each video, or a reward from an earlier one would count for a video closed too soon.
  earned_ = false;
  // Set again right before showing, in case another listener was set since the view opened.
  ListenToVideo();
  if (!video.Show()) {
    runtime().log().Debug("BonusCoinViewController: the rewarded video did not start");
    // The video did not start, so both changes made above are undone: the buttons work again and
    // the music goes on.
    canPressButton = true;
    if (pauseMusic) pauseMusic(false);
  }
}

// Pays as soon as the reward is reported, without waiting for the video to be closed. The flag
// tells VideoClosed that there is a gain to show.
void BonusCoinViewController::VideoEarned() {
  earned_ = true;
  CoinAndRubyManager::Instance(runtime()).PlusCoin(kVideoCoins);
  HideGiftButton();
  if (scene == GiftScene::Title) BonusGiftChecker::Instance(runtime()).SaveGetBonusTime();
  else BonusGiftChecker::Instance(runtime()).PlusGameBonusCount();
}

void BonusCoinViewController::VideoClosed() {
  CloseAction();
  // The reward must have been reported before the close for this branch to run. A video closed
  // without one shows no coins and does not count for the daily challenge.
  if (earned_) {
    HideGiftButton();
    if (scene == GiftScene::Title) GettedRewardAction();
    else GettedRewardActionGameScene();
    DailyChallengeChecker::Instance(runtime()).PlayedRewardedAd();
  }
  // Runs with or without a reward, since the music was paused in both cases.
  DelayMethod(*this, kMusicResumeDelay, [this] {
    if (pauseMusic) pauseMusic(false);
    if (scene == GiftScene::Title) DecideBadgeShow(runtime());
  });
}

void BonusCoinViewController::GettedRewardAction() {
  CoinPlusAction(kVideoCoins);
  BonusGiftChecker::Instance(runtime()).SaveGetBonusTime();
}

void BonusCoinViewController::GettedRewardActionGameScene() { CoinPlusAction(kVideoCoins); }

// Display only: plusCount has already been added to the wallet when this is called. While coins
// are stopped nothing is shown.
void BonusCoinViewController::CoinPlusAction(int32_t plusCount) {
  if (CoinsStopped(runtime())) return;
  if (scene == GiftScene::Title) {
    DelayMethod(*this, kPlusDelay, [this, plusCount] { InputCoinTextTitleScene(plusCount); });
    return;
  }
  // Cleared at once and not in the delayed step, so the flag is already down while the animation
  // waits.
  BonusGiftChecker::Instance(runtime()).remainShowGameBonusButton = false;
  DelayMethod(*this, kPlusDelay, [this, plusCount] {
    if (gameSceneCoinPlus) gameSceneCoinPlus(plusCount);
  });
}

// Writes the wallet's total instead of adding to the shown number, so calling it twice, as the
// title scene does after a gift, gives the right text both times.
void BonusCoinViewController::InputCoinLableCount() {
  if (scene == GiftScene::Game) {
    if (gameSceneCoinLabel) gameSceneCoinLabel();
    return;
  }
  if (auto label = titleCoinLabel.lock())
    if (auto* text = label->GetComponent<engine::Label>())
      text->text = std::to_string(CoinAndRubyManager::Instance(runtime()).GetCoinCount());
}

void BonusCoinViewController::InputCoinTextTitleScene(int32_t plusCount) {
  InputCoinLableCount();
  AnimCoinPlusText(plusCount);
}

void BonusCoinViewController::AnimCoinPlusText(int32_t plusCount) {
  auto plus = coinPlusText.lock();
  auto label = titleCoinLabel.lock();
  // The animation needs both objects, as the plus text starts from the label's position; without
  // either it is skipped.
  if (!plus || !label) return;
  if (auto* text = plus->GetComponent<engine::Label>()) text->text = "+" + std::to_string(plusCount);
  const engine::Vec2 at = label->transform().position();
  plus->transform().SetPosition({at.x + 20.0f, at.y});
  // The previous run left the text shrunk to scale 0, so scale and rotation are reset before it is
  // shown again.
  plus->transform().SetLocalScale({1.0f, 1.0f});
  plus->transform().SetLocalRotation(0.0f);
  plus->SetActive(true);
  engine::TweenManager& tw = runtime().tweens();
  tw.MoveLocalY(*plus, plus->transform().localPosition().y + 53.0f, 0.3f);
  // The turn takes as long as the rise, 0.3 seconds, so its completion stands for the end of both.
  tw.RotateBy(*plus, 360.0f, 0.3f).OnComplete([this, plusCount] { ReflectCoinTextLabel(plusCount); });
}

// Timed from the end of the rise: the label grows to 1.4 by 0.3 seconds and is back at 1 by 0.6,
// the sound plays at 0.2, and the plus text shrinks away between 0.7 and 0.9.
void BonusCoinViewController::ReflectCoinTextLabel(int32_t) {
  engine::TweenManager& tw = runtime().tweens();
  if (auto label = titleCoinLabel.lock()) {
    auto seq = tw.Sequence(*this);
    seq.Append(tw.Scale(*label, 1.4f, 0.3f));
    seq.Append(tw.Scale(*label, 1.0f, 0.3f));
  }
  if (auto plus = coinPlusText.lock()) tw.Scale(*plus, 0.0f, 0.2f).SetDelay(0.7f);
  DelayMethod(*this, 0.2f, [this] { CoinSound(); });
}

void BonusCoinViewController::CoinSound() {
  if (auto label = titleCoinLabel.lock())
    if (auto* audio = label->GetComponent<engine::AudioSource>()) audio->Play();
}

BonusCoinViewController& BuildBonusCoinView(engine::Runtime& rt, GiftScene scene) {
  using namespace views;
  engine::GameObject& canvas = EconomyCanvas(rt);
  engine::GameObject& root = rt.CreateObject(std::string(BonusCoinViewController::kObjectName), &canvas.transform());
  root.transform().SetLocalPosition(ScreenCentre(rt));
  root.AddComponent<engine::AudioSource>();
  engine::Image& background = Panel(rt, root.transform(), "Background", {}, LayoutSize(rt), engine::Color{0, 0, 0, 0.5f});
  engine::Image& contents = Panel(rt, root.transform(), "Contents", {}, {900, 900}, kViewBack);
  auto* popUp = root.AddComponent<core::QZPopUp>();
  popUp->backgroundPanel = background.gameObject().weak();
  popUp->contents = contents.gameObject().weak();
  auto* view = root.AddComponent<BonusCoinViewController>();
  view->scene = scene;
  engine::Transform& c = contents.transform();
  Text(rt, c, "Title", {0, 340}, {800, 100}, 56,
       core::Localized(rt, {.jp = "プレゼント", .en = "Gift", .ko = "선물", .de = "Geschenk"}));
  Panel(rt, c, "GiftImage", {0, 170}, {200, 180}, engine::Color::FromBytes(255, 120, 150));
  TextButton(rt, c, "NormalCoinButton", {0, -30}, {640, 130}, kAction,
             core::Localized(rt, {.jp = "10コインもらう", .en = "Get 10 coins", .ko = "10코인 받기", .de = "10 Münzen nehmen"}))
      .onClick.AddListener(*view, [view] { view->NormalCoinGetButtonPressed(); });
  TextButton(rt, c, "RewardCoinButton", {0, -190}, {640, 130}, kBlueGem,
             core::Localized(rt, {.jp = "動画を見て20コイン", .en = "Watch a video for 20 coins",
                                  .ko = "동영상 보고 20코인", .de = "Video ansehen: 20 Münzen"}))
      .onClick.AddListener(*view, [view] { view->RewardCoinGetButtonPressed(); });
  view->statusText = &Text(rt, c, "StatusText", {0, -300}, {800, 60}, 32);
  TextButton(rt, c, "CloseButton", {380, 380}, {100, 100}, kQuiet, "×", 52)
      .onClick.AddListener(*view, [view] { view->CloseAction(); });
  // A child of the canvas and not of the view: its animation runs on after the view has been
  // deactivated, and under the root it would vanish with it.
  engine::Label& plus = Text(rt, canvas.transform(), "CoinPlusText", {}, {200, 80}, 48);
  plus.color = engine::Color::FromBytes(255, 214, 80);
  plus.gameObject().SetActive(false);
  view->coinPlusText = plus.gameObject().weak();
  // Found by name at build time. Without such an object the reference stays empty, and the title's
  // label update and animation are skipped.
  if (engine::GameObject* coins = rt.FindIncludingInactive(BonusCoinViewController::kTitleCoinLabel))
    view->titleCoinLabel = coins->weak();
  if (scene == GiftScene::Title) {
    const engine::Vec2 layout = TitleLayerSize(rt);
    const engine::Vec2 at{layout.x - 85.0f, layout.y * 0.5f + 180.0f};
    engine::Button& gift = TextButton(rt, TitleLayer(rt).transform(), std::string(BonusCoinViewController::kTitleGiftButton),
                                      at, {150, 150}, engine::Color::FromBytes(255, 120, 150),
                                      core::Localized(rt, {.jp = "ギフト", .en = "Gift", .ko = "선물", .de = "Geschenk"}), 38);
    gift.onClick.AddListener(*view, [view] { view->ShowAction(); });
    // Stays hidden until RunTitleGiftCheck finds a gift due.
    gift.gameObject().SetActive(false);
  }
  root.SetActive(false);
  return *view;
}

// A given `done` runs on both paths. While coins are stopped it gets false at once, and the gift
// button is left as it is.
void RunTitleGiftCheck(engine::Runtime& rt, std::function<void(bool)> done) {
  if (core::QZMrxConfig::Instance(rt).isStopCoinAndShop()) {
    if (done) done(false);
    return;
  }
  // The runtime is captured by reference, so it must outlive the check. The button is looked up
  // only when the answer arrives, so no pointer to it is kept meanwhile.
  BonusGiftChecker::Instance(rt).CheckTitleSceneBonus([&rt, done = std::move(done)](bool due) {
    if (engine::GameObject* gift = rt.FindIncludingInactive(BonusCoinViewController::kTitleGiftButton)) gift->SetActive(due);
    if (done) done(due);
  });
}

}  // namespace zt::economy
