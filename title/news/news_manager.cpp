/*
 * Runs the news panel: it shows the cells for the interface language, opens the links and keeps
 * the recording switch in step with the stored RecordMode. The buttons hold no state of their own;
 * SettingRecordGameButtons repaints them from the store after a change and whenever the panel is
 * shown.
 */
#include "title/news/news_manager.h"

#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "title/settings/panel_widgets.h"
#include "platform/links.h"

namespace zt::title {

namespace keys = core::keys;
using panels::SetActive;

namespace {

// Selection shows in both colour and size: the selected button is drawn at full scale, the other
// at 0.8. A button that was not set is skipped.
void Paint(engine::Image* button, bool selected) {
  if (!button) return;
  button->color = selected ? kNewsRecordSelected : kNewsRecordUnselected;
  const float scale = selected ? 1.0f : kNewsRecordUnselectedScale;
  button->gameObject().transform().SetLocalScale({scale, scale});
}

void Open(engine::Runtime& rt, const std::string& url) {
  if (auto* links = rt.services().Get<platform::Links>()) links->Open(url);
  else rt.log().Info("news: no link adapter to open " + url);
}

}  // namespace

void NewsManager::Start() {
  // The language is read once here, so a later change does not swap the cells until Start runs for
  // a new panel.
  const bool japanese = core::IsJapaneseInterface(runtime());
  for (const auto& cell : japanOnlyCells) SetActive(cell, japanese);
  for (const auto& cell : otherLanguageCells) SetActive(cell, !japanese);
  if (seasonText) seasonText->text = japanese ? kSeasonTextJp : kSeasonTextEn;
  // The title may open the pop-up by itself, without ShowNews.
  SettingRecordGameButtons();
}

void NewsManager::ShowNews() {
  if (popUp) popUp->PopUp(core::QZCommonAction::Instance(runtime()).isTablet() ? 0.8f : 1.0f);
  // Repainted on each opening, because the stored mode can have been changed by the other copy of
  // this switch since.
  SettingRecordGameButtons();
}

void NewsManager::CloseNews() {
  if (popUp) popUp->Close();
}

void NewsManager::OpenWobblerockStoreLink() {
  engine::Runtime& rt = runtime();
  const core::BuildSettings& settings = core::BuildSettingsOf(rt);
  // Only Android has its own store; every other device gets the App Store page.
  const bool android = core::DeviceOf(rt).platform == platform::PlatformKind::Android;
  Open(rt, android ? settings.otherGamePlayStoreUrl : settings.otherGameAppStoreUrl);
}

void NewsManager::OpenVexcupPage() {
  engine::Runtime& rt = runtime();
  const std::string& configured = core::QZMrxConfig::Instance(rt).vexcuplink50;
  // The configuration's link wins when it has one; an empty one falls back to the build's.
  Open(rt, configured.empty() ? core::BuildSettingsOf(rt).vexcuplink50 : configured);
}

void NewsManager::SelectRecordMode(int on) {
  platform::Stores& stores = core::StoresOf(runtime());
  // Pressing the half that is already selected writes nothing and gives no haptic tick.
  if (keys::Read(stores, keys::RecordMode) == on) return;
  keys::Write(stores, keys::RecordMode, on);
  if (keys::Read(stores, keys::isUseHaptic) == 1)
    core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::SelectionChange);
  // Comes after the write, since the repaint reads the mode back from the store.
  SettingRecordGameButtons();
}

void NewsManager::SettingRecordGameButtons() {
  const int on = keys::Read(core::StoresOf(runtime()), keys::RecordMode);
  // Any stored value other than 1 shows as off, so exactly one of the two buttons is highlighted.
  Paint(recordOnButton, on == 1);
  Paint(recordOffButton, on != 1);
}

}  // namespace zt::title
