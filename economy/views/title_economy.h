// The economy's part of the title scene: its pop-ups (gacha, collection, gem trade, badges,
// daily challenges, gift), the entry buttons to them, the gift box, a coin count when the
// title has none, and at start the challenge badge. The title's scene set-up calls
// BuildTitleEconomy once; the title's start-up runs the gift check (RunTitleGiftCheck).
#pragma once

#include <string_view>

#include "engine/component.h"

namespace zt::economy {

inline constexpr std::string_view kEconomyMenu = "EconomyMenu";
inline constexpr std::string_view kShopMenuButton = "GemShopMenuButton";
inline constexpr std::string_view kDailyChallengeButton = "DailyChallengeButton";

// At the title's start: the switches' buttons, the coin count, the challenge badge.
class TitleEconomy final : public engine::Component {
 public:
  void Start() override;
  // The title's coin label shows the balance (hidden with the coin-and-shop switch).
  void InputCoinCount();
};

void BuildTitleEconomy(engine::Runtime& rt);

// The shop's blue gem tab: the maintenance alert while the server says so, else the trade
// view with its gem count refreshed.
void ShowBlueGemMenu(engine::Runtime& rt);

}  // namespace zt::economy
