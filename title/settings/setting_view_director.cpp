/*
 * Keeps the settings panel and the stored preferences in step. Opening the panel paints its
 * controls from the stores; a press on a switch writes the chosen value, and the Paint methods
 * then read it back, so the write has to come before the paint. isUseHaptic is a cached copy of
 * the stored flag: it gates the haptics sent here and is handed on to the tab bar, which tests a
 * copy of its own.
 */
#include "title/settings/setting_view_director.h"

#include "backend/playfab_manager.h"
#include "core/config/qz_common_action.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/sound/main_sound_script.h"
#include "core/sound/sound_clips.h"
#include "core/sound/sound_volume.h"
#include "engine/runtime.h"
#include "title/settings/panel_widgets.h"
#include "engine/ui/label.h"
#include "match/stage/ground_setting_director.h"
#include "title/news/news_manager.h"
#include "title/settings/setting_colors.h"

namespace zt::title {

namespace keys = core::keys;
using panels::Live;
using panels::SetActive;
using platform::HapticKind;

namespace {

}  // namespace

// A null option is skipped but keeps its place, so the options after it still match their index.
void SettingSwitch::Paint(int index) const {
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i]) options[i]->color = static_cast<int>(i) == index ? segmentActiveColor : segmentInactiveColor;
}

void SettingViewDirector::Haptic(HapticKind kind) {
  if (isUseHaptic) core::QZCommonAction::Instance(runtime()).HapticAction(kind);
}

bool SettingViewDirector::OffersHapticSwitch() {
  // The switch is an iPhone one: iPad and Android have no haptic engine the game drives.
  return core::DeviceOf(runtime()).platform == platform::PlatformKind::IPhone &&
         !core::QZCommonAction::Instance(runtime()).isIPad();
}

void SettingViewDirector::Start() {
  engine::Runtime& rt = runtime();
  auto& common = core::QZCommonAction::Instance(rt);
  isUseHaptic = keys::Read(core::StoresOf(rt), keys::isUseHaptic) == 1;
  const bool tablet = common.isTablet();
  // Both lists are set explicitly, one on and the other off, so it does not matter which variants
  // were active before.
  for (const auto& ref : tabletVariants) SetActive(ref, tablet);
  for (const auto& ref : phoneVariants) SetActive(ref, !tablet);
  const bool android = core::DeviceOf(rt).platform == platform::PlatformKind::Android;
  for (const auto& ref : leaderboardButtons) SetActive(ref, !android);
  // The shift is taken from the label's current position, so it adds up: a second run would lower
  // the labels by 200 instead of 100.
  if (common.iphonex())
    for (const auto* ref : {&userIdLabel, &debugLabel})
      if (engine::GameObject* go = Live(*ref)) go->transform().SetLocalPosition(go->transform().localPosition() - engine::Vec2{0, kNotchShift});
}

void SettingViewDirector::SettingButtonPressed() {
  engine::Runtime& rt = runtime();
  platform::Stores& stores = core::StoresOf(rt);
  auto& common = core::QZCommonAction::Instance(rt);
  if (tabs) {
    // The tab bar tests its own flag during the call below, so the copy has to be made first. Page
    // 0 is chosen at every opening, whichever page was left open.
    tabs->isUseHaptic = isUseHaptic;
    tabs->SegmentTabButtonPressed(0);
  }
  showingSettingView = true;
  PaintTrackAndRotation();
  PlayBubbleButtonSound(rt);
  if (popUp) popUp->PopUp(common.isTablet() ? 0.7f : 0.9f);

  const float music = core::sound::MusicVolume(stores);
  const float effects = core::sound::EffectVolume(stores);
  // The volumes the sound helpers return are written back, so the store and the sliders start from
  // the same numbers.
  keys::Write(stores, keys::bgmvolume, music);
  keys::Write(stores, keys::soundvolume, effects);
  // Set without notifying, so that opening the panel does not run the value-changed handlers,
  // which would store the volume again and could give a haptic at an end of the range.
  if (bgmSlider) bgmSlider->SetValueWithoutNotify(music);
  if (soundSlider) soundSlider->SetValueWithoutNotify(effects);

  // Where the switch is not offered, the flag is not read again here and keeps its earlier value.
  if (OffersHapticSwitch()) {
    SetActive(hapticSwitch, true);
    isUseHaptic = keys::Read(stores, keys::isUseHaptic) == 1;
    SetActive(hapticOffMark, !isUseHaptic);
    Haptic(HapticKind::SelectionChange);
  } else {
    SetActive(hapticSwitch, false);
  }
  // Copied a second time because the read above may have changed the flag since the tab bar got
  // it.
  if (tabs) tabs->isUseHaptic = isUseHaptic;
  PaintEmote();
  ShowUserId();
  PaintBackground();
  PaintRecordAndOpponentName();
}

// The game identifier is asked for only when a label can show it; the PlayFab call is made at
// every opening regardless.
void SettingViewDirector::ShowUserId() {
  engine::Runtime& rt = runtime();
  if (engine::GameObject* go = Live(userIdLabel))
    if (auto* label = go->GetComponent<engine::Label>()) label->text = "ID: " + core::GameId::Instance(rt).GetAndGenerateUserId();
  backend::PlayfabManager::Instance(rt).GetAndGenerateIDForPlayfab();
}

void SettingViewDirector::CloseButtonPressed() {
  engine::Runtime& rt = runtime();
  showingSettingView = false;
  // SoundSliderValueChanged only stores the effect volume, so this is where it reaches the scene.
  // With ApplyEffectVolumeToScene bound here, the button sound that follows already plays at the
  // new level.
  if (adjustSoundVolume) adjustSoundVolume();
  PlayBubbleButtonSound(rt);
  isUseHaptic = keys::Read(core::StoresOf(rt), keys::isUseHaptic) == 1;
  Haptic(HapticKind::LightImpact);
  if (popUp) popUp->Close();
}

// Gives a haptic only at the two ends. On a slider from 0 to 1, a value of 0.4 is silent, while 0
// and 1 are felt.
void SettingViewDirector::SliderEndHaptic(const engine::Slider* slider, float value) {
  if (slider && (value <= slider->minValue() || value >= slider->maxValue())) Haptic(HapticKind::SelectionChange);
}

void SettingViewDirector::BGMSliderValueChanged(float value) {
  // One converted volume goes to both the playing source and the store, so the music follows the
  // slider as it moves. The end test below takes the raw value, which is in the slider's own
  // range.
  const float volume = core::sound::StoredVolume(value, keys::bgmvolume.def);
  if (auto* music = core::sound::MainMusicSource(runtime())) music->SetVolume(volume);
  keys::Write(core::StoresOf(runtime()), keys::bgmvolume, volume);
  SliderEndHaptic(bgmSlider, value);
}

void SettingViewDirector::SoundSliderValueChanged(float value) {
  keys::Write(core::StoresOf(runtime()), keys::soundvolume, core::sound::StoredVolume(value, keys::soundvolume.def));
  SliderEndHaptic(soundSlider, value);
}

void SettingViewDirector::SelectTrack(int track) {
  platform::Stores& stores = core::StoresOf(runtime());
  // Choosing the current track again stops here, since going on would restart the music from its
  // beginning.
  if (keys::Read(stores, keys::BGMSelect) == track) return;
  // Without a music source the choice is still stored and painted. Track 2 picks the second clip
  // and any other number the first.
  if (auto* music = core::sound::MainMusicSource(runtime())) {
    music->clip = std::string(track == 2 ? core::sound::kBgm2 : core::sound::kBgm1);
    music->Play();
  }
  keys::Write(stores, keys::BGMSelect, track);
  PaintTrackAndRotation();
  Haptic(HapticKind::SelectionChange);
  PlayBubbleButtonSound(runtime());
}

void SettingViewDirector::SelectRotateMode(int mode) {
  platform::Stores& stores = core::StoresOf(runtime());
  const int stored = keys::Read(stores, keys::RotateModeSelect);
  // A stored value of 1 or less counts as mode 1, as it does when painting. With 0 stored,
  // pressing 1 does nothing and leaves the 0, while pressing 2 writes 2.
  if ((mode == 1 && stored <= 1) || (mode != 1 && stored == mode)) return;
  keys::Write(stores, keys::RotateModeSelect, mode);
  Haptic(HapticKind::SelectionChange);
  PaintTrackAndRotation();
  PlayBubbleButtonSound(runtime());
}

void SettingViewDirector::HapticButtonPressed() {
  platform::Stores& stores = core::StoresOf(runtime());
  // The cached flag decides the direction, not the store. Haptic sends nothing while the flag is
  // false, so switching on sets it before the confirming haptic, and switching off stays silent.
  if (isUseHaptic) {
    isUseHaptic = false;
    keys::Write(stores, keys::isUseHaptic, 0);
    SetActive(hapticOffMark, true);
  } else {
    isUseHaptic = true;
    keys::Write(stores, keys::isUseHaptic, 1);
    SetActive(hapticOffMark, false);
    Haptic(HapticKind::SelectionChange);
  }
  if (tabs) tabs->isUseHaptic = isUseHaptic;
}

void SettingViewDirector::SelectEmoteMode(int mode) {
  platform::Stores& stores = core::StoresOf(runtime());
  // Unlike a repeated track, a repeated emote mode skips only the write; the repaint, haptic and
  // sound still follow.
  if (keys::Read(stores, keys::EmoteMode) != mode) keys::Write(stores, keys::EmoteMode, mode);
  PaintEmote();
  Haptic(HapticKind::SelectionChange);
  PlayBubbleButtonSound(runtime());
}

void SettingViewDirector::SelectBackground(int night) {
  platform::Stores& stores = core::StoresOf(runtime());
  if (keys::Read(stores, keys::NightMode) != night) keys::Write(stores, keys::NightMode, night);
  Haptic(HapticKind::SelectionChange);
  // This also runs the setBackGround hook, and ApplyTitleBackground reads NightMode from the
  // store, so the new value must already be written.
  PaintBackground();
}

void SettingViewDirector::SelectRecordMode(int on) {
  platform::Stores& stores = core::StoresOf(runtime());
  // Compared before the write, because afterwards the stored value would equal the new one and the
  // change could not be told.
  const bool changed = keys::Read(stores, keys::RecordMode) != on;
  if (changed) keys::Write(stores, keys::RecordMode, on);
  Haptic(HapticKind::SelectionChange);
  PaintRecordAndOpponentName();
  // The news panel has its own copy of the switch.
  if (auto* news = runtime().FindObjectOfType<NewsManager>(true)) news->SettingRecordGameButtons();
  // Only a real change to on opens the description: going from 0 to 1 shows it, pressing on again
  // at 1 does not.
  if (changed && on == 1) {
    SetActive(recordDescription, true);
    // The desktop has no screen recorder to prepare; a phone build starts its recorder here.
    runtime().log().Debug("settings: replay recording on; no screen recorder on this device");
  }
}

void SettingViewDirector::CloseRecordDescription() {
  SetActive(recordDescription, false);
  Haptic(HapticKind::LightImpact);
}

// The value counts hiding, so the buttons map inversely: ShowOpponentNameOn passes 0 and
// ShowOpponentNameOff passes 1.
void SettingViewDirector::SelectOpponentName(int hidden) {
  platform::Stores& stores = core::StoresOf(runtime());
  if (keys::Read(stores, keys::DisplayOpponentName) != hidden) keys::Write(stores, keys::DisplayOpponentName, hidden);
  Haptic(HapticKind::SelectionChange);
  PaintRecordAndOpponentName();
}

void SettingViewDirector::PaintTrackAndRotation() {
  const platform::Stores& stores = core::StoresOf(runtime());
  const int track = keys::Read(stores, keys::BGMSelect);
  // Tracks count from 1 and options from 0, so track 2 paints option 1. Any other stored value,
  // such as 0 or 3, paints none selected.
  bgmSelect.Paint(track == 1 || track == 2 ? track - 1 : -1);
  const int rotate = keys::Read(stores, keys::RotateModeSelect);
  // Stored 0 and 1 both paint option 0, 2 paints option 1, and 3 or more paints none.
  rotateSelect.Paint(rotate <= 1 ? 0 : rotate == 2 ? 1 : -1);
}

void SettingViewDirector::PaintEmote() {
  const int mode = keys::Read(core::StoresOf(runtime()), keys::EmoteMode);
  emoteSelect.Paint(mode >= 0 && mode <= 2 ? mode : -1);
}

void SettingViewDirector::PaintBackground() {
  const int night = keys::Read(core::StoresOf(runtime()), keys::NightMode);
  background.Paint(night == 0 || night == 1 ? night : -1);
  // Runs on opening the panel as well as on a choice, so the scene's background is reapplied each
  // time.
  if (setBackGround) setBackGround();
}

void SettingViewDirector::PaintRecordAndOpponentName() {
  const platform::Stores& stores = core::StoresOf(runtime());
  // A value written by something else than these switches leaves them as they were.
  if (const int on = keys::Read(stores, keys::RecordMode); on == 0 || on == 1) record.Paint(on);
  if (const int hidden = keys::Read(stores, keys::DisplayOpponentName); hidden == 0 || hidden == 1) opponentName.Paint(hidden);
}

void SettingViewDirector::OpenPrivacyButtonPressed() { core::QZCommonAction::Instance(runtime()).OpenPrivacyPolicy(); }

void SettingViewDirector::OpenReviewButtonPressed() { core::QZCommonAction::Instance(runtime()).OpenStorePage(); }

void SettingViewDirector::OpenTwitter() { core::QZCommonAction::Instance(runtime()).OpenMyTwitter(); }

void SettingViewDirector::GameCenteriOSButtonPressed() {
  if (showPlatformLeaderboard) showPlatformLeaderboard();
  else runtime().log().Debug("settings: no platform leaderboard on this device");
}

void SettingViewDirector::ToGroundSettingScene() { runtime().LoadScene(match::kGroundSettingSceneName); }

}  // namespace zt::title
