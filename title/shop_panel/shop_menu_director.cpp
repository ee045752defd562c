#include "title/shop_panel/shop_menu_director.h"

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/runtime.h"
#include "title/settings/panel_widgets.h"
#include "title/settings/setting_panel_new_director.h"

namespace zt::title {

namespace keys = core::keys;
using panels::SetActive;
using platform::HapticKind;

namespace {

void Light(engine::Runtime& rt) { core::QZCommonAction::Instance(rt).HapticAction(HapticKind::LightImpact); }

}  // namespace

void ShopMenuDirector::RefreshCounters() {
  const platform::Stores& stores = core::StoresOf(runtime());
  if (coinCount) coinCount->text = std::to_string(keys::Read(stores, keys::coin_count));
  const std::string gems = std::to_string(keys::Read(stores, keys::blue_ruby_count));
  if (blueGemCount) blueGemCount->text = gems;
  if (tradeGemCount) tradeGemCount->text = gems;
}

void ShopMenuDirector::ShowShopMenu() {
  engine::Runtime& rt = runtime();
  Light(rt);
  if (keys::Read(core::StoresOf(rt), keys::RequireUpdate) == 1) return;
  if (!core::QZMrxConfig::Instance(rt).isCurrentSeasonVersiionOK()) return;
  RefreshCounters();
  SetActive(normalView, true);
  SetActive(blueGemView, false);
  showing = true;
  if (popUp) popUp->PopUp(core::QZCommonAction::Instance(rt).isTablet() ? 0.8f : 1.0f);
}

void ShopMenuDirector::CloseShopMenu() {
  Light(runtime());
  showing = false;
  if (popUp) popUp->Close();
}

void ShopMenuDirector::ShowBlueGemMenu() {
  engine::Runtime& rt = runtime();
  PlayBubbleButtonSound(rt);
  Light(rt);
  if (core::QZMrxConfig::Instance(rt).bluegemShopMaintenance) {
    if (auto* alert = core::QZSimpleAlert::InScene(rt)) alert->ShowWithCloseButton("申し訳ございません。現在メンテナンス中です。", "Sorry, the shop is under maintenance.");
    else rt.log().Debug("shop: under maintenance, and no alert in the scene to say so");
    return;
  }
  SetActive(normalView, false);
  SetActive(blueGemView, true);
  RefreshCounters();
}

void ShopMenuDirector::CloseBlueGemMenu() {
  Light(runtime());
  SetActive(blueGemView, false);
  SetActive(normalView, true);
  RefreshCounters();
}

}  // namespace zt::title
