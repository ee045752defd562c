/*
 * Builds a yes/no dialog and handles its two answers. BuildLeaderboardConsent makes the panel,
 * attaches the component and wires the buttons to it; Show later opens the pop-up unless the
 * leaderboard is already in use. Both answers close the pop-up, but only the OK one writes the
 * consent key, so after a refusal a later Show can ask again.
 */
#include "backend/leaderboards/leaderboard_consent.h"

#include <string>

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "core/ui/pop_up_panel.h"
#include "core/ui/qz_pop_up.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace zt::backend {

namespace keys = core::keys;
using engine::GameObject;

void LeaderBoardConsent::Show() {
  if (core::QZMrxConfig::Instance(runtime()).isUseLeaderboard()) return;
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>())
    popUp->PopUp(core::QZCommonAction::Instance(runtime()).isTablet() ? 0.8f : 1.0f);
}

void LeaderBoardConsent::ConsentOKButtonPressed() {
  platform::Stores& stores = core::StoresOf(runtime());
  keys::Write(stores, keys::leaderboard_consent_ok, true);
  // Saving follows the write so that it takes in the new value.
  stores.obscured->Save();
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->Close();
}

void LeaderBoardConsent::ConsentNoButtonPressed() {
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->Close();
}

LeaderBoardConsent& BuildLeaderboardConsent(engine::Runtime& rt, GameObject& canvas) {
  core::PopUpPanel parts = core::BuildPopUpPanel(rt, canvas, std::string(LeaderBoardConsent::kObjectName), {900.0f, 620.0f},
                                                 "leaderboard_panel");
  GameObject& panel = parts.contents;
  // Goes on the root because Show and the handlers look for QZPopUp on the component's own object,
  // not on the contents panel.
  auto* consent = parts.root.AddComponent<LeaderBoardConsent>();
  core::AddPanelLabel(rt, panel, "ConsentText", {0.0f, 110.0f}, {800.0f, 300.0f}, 40).text =
      core::Localized(rt, {.jp = "ランキングに参加しますか？\nスコアと名前がランキングに表示されます。",
                           .en = "Join the leaderboards?\nYour score and name will be shown there."});
  const struct {
    const char* name;
    float x;
    core::LocalizedText text;
    void (LeaderBoardConsent::*press)();
  } buttons[] = {
      {"ConsentOKButton", 200.0f, {.jp = "参加する", .en = "Join"}, &LeaderBoardConsent::ConsentOKButtonPressed},
      {"ConsentNoButton", -200.0f, {.jp = "しない", .en = "Not now"}, &LeaderBoardConsent::ConsentNoButtonPressed},
  };
  // The handler pointer is copied into the lambda because the buttons array is local and gone by
  // the time of a press. The component is held by raw pointer, so it must live as long as the
  // buttons can be pressed.
  for (const auto& b : buttons)
    core::AddPanelButton(rt, panel, b.name, {b.x, -180.0f}, {330.0f, 110.0f}, b.text,
                         [consent, press = b.press] { (consent->*press)(); }, 40);
  return *consent;
}

}  // namespace zt::backend
