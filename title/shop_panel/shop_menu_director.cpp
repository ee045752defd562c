/*
 * Opens and closes the shop pop-up and keeps its coin and gem counts equal to the stored ones.
 * While showing is set, LateUpdate reads the counts again every frame, so a balance changed
 * elsewhere appears without a call to this class.
 */
#include "title/shop_panel/shop_menu_director.h"

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "economy/views/title_economy.h"
#include "engine/runtime.h"

namespace zt::title {

namespace keys = core::keys;
using platform::HapticKind;

namespace {

void Light(engine::Runtime& rt) { core::QZCommonAction::Instance(rt).HapticAction(HapticKind::LightImpact); }

}  // namespace

void ShopMenuDirector::RefreshCounters() {
  const platform::Stores& stores = core::StoresOf(runtime());
  if (coinCount) coinCount->text = std::to_string(keys::Read(stores, keys::coin_count));
  if (blueGemCount) blueGemCount->text = std::to_string(keys::Read(stores, keys::blue_ruby_count));
}

void ShopMenuDirector::LateUpdate() {
  if (showing) RefreshCounters();
}

void ShopMenuDirector::ShowShopMenu() {
  engine::Runtime& rt = runtime();
  Light(rt);
  // Both checks come before showing is set, so a required update or a failed season check leaves
  // the shop closed; the press is still felt, as the haptic came first.
  if (keys::Read(core::StoresOf(rt), keys::RequireUpdate) == 1) return;
  if (!core::QZMrxConfig::Instance(rt).isCurrentSeasonVersiionOK()) return;
  RefreshCounters();
  showing = true;
  if (popUp) popUp->PopUp(core::QZCommonAction::Instance(rt).isTablet() ? 0.8f : 1.0f);
}

void ShopMenuDirector::CloseShopMenu() {
  Light(runtime());
  showing = false;
  if (popUp) popUp->Close();
}

void ShopMenuDirector::ShowBlueGemMenu() { economy::ShowBlueGemMenu(runtime()); }

}  // namespace zt::title
