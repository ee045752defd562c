// The gacha screen: a draw costs 100 coins; a stork drops an egg that opens on one (slot,
// animal) pair. A new pair joins the collection, a repeat pays 5 blue gems. The result is
// stored and reported before any animation runs, so leaving mid-draw loses nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "economy/gacha/gacha_table.h"
#include "engine/component.h"

namespace zt::economy {

class EmoteGetManager final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "EmoteGetView";
  // The title's main canvas, hidden while the gacha shows.
  static constexpr std::string_view kTitleMainCanvas = "TitleCanvas";

  // Seconds after the press.
  static constexpr float kEggShownAt = 1.0f;
  static constexpr float kEggClickAt = 1.42f;
  static constexpr float kEggShakeAt = 2.4f;
  static constexpr float kResultParticleAt = 2.7f;
  static constexpr float kCloudsAt = 2.8f;
  static constexpr float kEggGoneAt = 2.9f;
  static constexpr float kCardShownAt = 3.15f;
  static constexpr float kResultTextAt = 3.5f;
  static constexpr float kDrawEndsAt = 4.3f;

  bool gachaPlaying = false;
  int resultSpicyNum = 0;
  int resultAnimalSpicyNum = 0;
  int32_t coincount_tmp = 0;
  int32_t gachacount_tmp = 0;

  void ShowButtonPressed();
  void CloseButtonPressed();
  void PlayGachaButtonPressed();

  // What a draw decided; the view shows it.
  GachaResult lastResult;
  bool lastWasRepeat = false;

 private:
  void DecideEmoteGachaResult();
  void ShowResultCard();
  void DelayActionGachaResult();
  void ShowRubyChangedText();
  void PlayResultParticle();
  void ResetStage();
  void ShowCoinCount();
  void Sound(std::string_view clip);
};

// Builds the gacha screen (hidden) on the economy canvas, with its manager.
EmoteGetManager& BuildEmoteGetView(engine::Runtime& rt);

}  // namespace zt::economy
