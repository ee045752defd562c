// The result screen's coin view: the balance panel that slides in after a rated match, the
// coin a rated win pays into the wallet with the "+n" label that rises while the coin icon
// turns, and the post-match gift button when the gift checker offers a gift.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace zt::match {

class GameOverViewDirector final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "GameOverViewDirector";
  static constexpr std::string_view kCoinLabelObject = "CoinLabelObject";
  static constexpr std::string_view kCoinText = "CoinText";
  static constexpr std::string_view kCoinImageObject = "CoinImageObject";
  static constexpr std::string_view kCoinPlusTextObject = "CoinPlusTextObject";
  static constexpr std::string_view kGameGiftButton = "GameGiftButton";
  static constexpr int32_t kWinCoins = 1;
  static constexpr float kPlusTextDelay = 0.4f;
  static constexpr float kPlusRise = 73.0f;
  static constexpr float kStepSeconds = 0.3f;

  engine::ObjectRef coinLabelObject, coinText, coinImageObject, coinPlusTextObject, gameGiftButton;
  engine::Vec2 plusCoinLabelStartPosition;

  void Awake() override;
  void Start() override;

  // The balance panel's entrance; nothing while coins are stopped. False when nothing played.
  bool ShowCoinLabel();
  // A rated win's coin into the wallet, and its "+1" 0.4 s later; nothing while coins are
  // stopped. False when nothing was paid.
  bool GetWinCoin();
  // The "+n" label rises, the coin turns once, the balance swells and settles, the label
  // shrinks away; nothing while coins are stopped.
  bool AnimCoinPlusText(int32_t plusCount);
  // The balance label shows the wallet's coins.
  void InputCoinTextCount();
  // The gift button's entrance; nothing while coins are stopped. False when nothing played.
  bool ShowGameGiftButton();

  // The scene's view, or nullptr.
  static GameOverViewDirector* Find(engine::Runtime& runtime);

 private:
  bool CoinsStopped() const;
};

// Builds the coin view's objects and the gift button under `canvas`, hidden until a rated
// match ends.
void BuildCoinView(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::match
