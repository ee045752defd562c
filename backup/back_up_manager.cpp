/*
 * Switches the pop-up between its introduction and its confirmation by setting one active and the
 * other inactive. Opening goes back to the introduction first, so a pop-up closed at the
 * confirmation starts over next time.
 */
#include "backup/back_up_manager.h"

#include "core/config/qz_common_action.h"
#include "engine/runtime.h"

namespace zt::backup {

void BackUpManager::ShowPart(bool confirm) {
  if (auto intro = introObjects.lock()) intro->SetActive(!confirm);
  if (auto part = confirmObjects.lock()) part->SetActive(confirm);
}

void BackUpManager::ShowButtonPressed() {
  ShowPart(false);
  if (!popUp) return;
  if (core::QZCommonAction::Instance(runtime()).isTablet()) popUp->PopUp(0.8f);
  else popUp->PopUp();
}

void BackUpManager::ShowBackUpConfirm() { ShowPart(true); }
void BackUpManager::CancelBackUpConfirm() { ShowPart(false); }

void BackUpManager::LeftUpCloseButtonPressed() {
  if (popUp) popUp->Close();
}

}  // namespace zt::backup
