/*
 * Switches the panel between its views and opens the pop-up around them. Each way in sets all
 * three object lists before the pop-up opens; the normal view alone first reads two stored flags
 * and leaves the panel as it was when either is off.
 */
#include "backup/back_up_menu_manager.h"

#include "backup/back_up_alert.h"
#include "backup/backup_texts.h"
#include "core/config/qz_common_action.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"

namespace zt::backup {

namespace keys = core::keys;

void BackUpMenuManager::Show(View view) {
  const auto show = [](const std::vector<engine::ObjectRef>& objects, bool active) {
    for (const auto& ref : objects)
      if (auto go = ref.lock()) go->SetActive(active);
  };
  show(normalMenuObjects, view == View::Normal);
  show(inputIDObjects, view == View::InputID);
  show(watingBackUpObjects, view == View::Waiting);
  // On an open panel only the view changes, and the pop-up is not opened again. Closing clears
  // `open_`, so the next view shown opens it anew.
  if (open_ || !popUp) return;
  open_ = true;
  if (core::QZCommonAction::Instance(runtime()).isTablet()) popUp->PopUp(kTabletScale);
  else popUp->PopUp();
}

bool BackUpMenuManager::ShowNormalMenu() {
  const platform::Stores& stores = core::StoresOf(runtime());
  if (!keys::Read(stores, keys::dataTranferEnable)) {
    ShowAlert(runtime(), texts::kMaintenance);
    return false;
  }
  if (!keys::Read(stores, keys::latestVersionJsonSetting)) {
    ShowAlert(runtime(), texts::kUpdate);
    return false;
  }
  Show(View::Normal);
  return true;
}

void BackUpMenuManager::ShowInputIDMenu() { Show(View::InputID); }
void BackUpMenuManager::ShowWaitingBackUpMenu() { Show(View::Waiting); }

void BackUpMenuManager::CloseNormalMenu() {
  open_ = false;
  if (popUp) popUp->Close();
}

}  // namespace zt::backup
