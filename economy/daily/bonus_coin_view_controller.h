// The gift pop-up of the title and the game scene: take 10 coins at once, or watch a
// rewarded video for 20. Taking the title gift stores the latest check's network time;
// taking a game gift counts towards the day's cap. Without a ready video the video button
// does nothing and the status line says why.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::engine {
class Label;
}

namespace zt::economy {

enum class GiftScene { Title, Game };

class BonusCoinViewController final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "DailyBonusViewObject";
  static constexpr std::string_view kTitleGiftButton = "GiftBoxButton";
  // The game-over view's gift button.
  static constexpr std::string_view kGameGiftButton = "GameGiftButton";
  static constexpr std::string_view kTitleCoinLabel = "TitleCoinText";
  static constexpr int32_t kTakeNowCoins = 10;
  static constexpr int32_t kVideoCoins = 20;

  GiftScene scene = GiftScene::Title;
  bool canPressButton = false;
  engine::ObjectRef titleCoinLabel;  // a Label: the title's coin count
  engine::ObjectRef coinPlusText;    // the floating "+n"
  engine::Label* statusText = nullptr;
  // The game scene's own coin view, set by its game-over view: the "+n" animation and the
  // balance refresh.
  std::function<void(int32_t)> gameSceneCoinPlus;
  std::function<void()> gameSceneCoinLabel;
  // Pauses (true) or resumes (false) the background music around a video.
  std::function<void(bool)> pauseMusic;

  void ShowAction();
  void CloseAction();
  void NormalCoinGetButtonPressed();
  void NormalCoinGetButtonPressedGameScene();
  void RewardCoinGetButtonPressed();
  void RewardCoinGetButtonPressedGameScene() { RewardCoinGetButtonPressed(); }
  void GettedRewardAction();
  void GettedRewardActionGameScene();
  void CoinPlusAction(int32_t plusCount);
  void InputCoinTextTitleScene(int32_t plusCount);
  void AnimCoinPlusText(int32_t plusCount);
  void ReflectCoinTextLabel(int32_t plusCount);
  void CoinSound();
  void InputCoinLableCount();
  void ChangeAdLoadStatusText(std::string_view str);

  bool rewardEarned() const { return earned_; }
  static BonusCoinViewController* InScene(engine::Runtime& rt);

 private:
  void ListenToVideo();
  void VideoEarned();
  void VideoClosed();
  void HideGiftButton();
  bool earned_ = false;
  int openings_ = 0;
};

// Builds the pop-up (closed) for `scene` on the economy canvas; the title also gets its
// gift box button, hidden until a check finds the gift due.
BonusCoinViewController& BuildBonusCoinView(engine::Runtime& rt, GiftScene scene);

// The title start-up's gift step: with the coin-and-shop switch on, no check and no box;
// otherwise the check, then the box shown exactly when the gift is due. `done` (optional)
// gets the answer.
void RunTitleGiftCheck(engine::Runtime& rt, std::function<void(bool due)> done = {});

}  // namespace zt::economy
