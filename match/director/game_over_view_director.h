// The result screen's coin view: the balance panel that slides in after a rated match and
// the "+n" label that rises from it while the coin icon turns, when coins are awarded. The
// balance itself belongs to the wallet, which sets it through `coinText`.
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
  static constexpr float kPlusRise = 73.0f;
  static constexpr float kStepSeconds = 0.3f;

  engine::ObjectRef coinLabelObject, coinText, coinImageObject, coinPlusTextObject;
  engine::Vec2 plusCoinLabelStartPosition;

  void Awake() override;
  void Start() override;

  // The balance panel's entrance; nothing while coins are stopped. False when nothing played.
  bool ShowCoinLabel();
  // The "+n" label rises, the coin turns once, the balance swells and settles, the label
  // shrinks away; nothing while coins are stopped.
  bool AnimCoinPlusText(int32_t plusCount);

 private:
  bool CoinsStopped() const;
};

// Builds the coin view's objects under `canvas`, hidden until a rated match ends.
void BuildCoinView(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::match
