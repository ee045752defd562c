// The title's shop: the coin and blue-gem counters and the way into the gem trade, which is
// the economy's trade shop. It stays shut while the app must be updated or belongs to an
// earlier season, without a word: the title's own entries tell the player why.
#pragma once

#include "core/ui/qz_pop_up.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"

namespace zt::title {

class ShopMenuDirector final : public engine::Component {
 public:
  core::QZPopUp* popUp = nullptr;
  engine::Label* coinCount = nullptr;
  engine::Label* blueGemCount = nullptr;
  bool showing = false;

  void ShowShopMenu();
  void CloseShopMenu();
  // The economy's trade shop over this one (or the maintenance alert).
  void ShowBlueGemMenu();
  void RefreshCounters();
  // A trade changes the gems while the shop is open.
  void LateUpdate() override;
};

}  // namespace zt::title
