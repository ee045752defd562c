/*
 * Turns a numbered button press into a stored language, refreshes the shared manager from that
 * store and reloads the title scene after a short delay.
 */
#include "core/localisation/localize_panel_controller.h"

#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"

namespace zt::core {

MRXLanguage LocalizePanelController::LanguageOfButton(int n) {
  switch (n) {
    case 1: return MRXLanguage::Japanese;
    case 2: return MRXLanguage::Deutsch;
    case 3: return MRXLanguage::Korean;
    default: return MRXLanguage::English;
  }
}

void LocalizePanelController::LanguageButtonPressed(int n) {
  engine::Runtime& rt = runtime();
  keys::Write(StoresOf(rt), keys::LanguageString, LocalizeManager::mrxLanguageToString(LanguageOfButton(n)));
  // Has to follow the write: the manager re-reads the stored name, so loading first would keep the
  // old language.
  LocalizeManager::Instance(rt).LoadMrxLanguage();
  engine::ComponentExtension::DelayMethod(*this, kReloadDelay, [&rt] { rt.LoadScene(kTitleScene); });
}

}  // namespace zt::core
