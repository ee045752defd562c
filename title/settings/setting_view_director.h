// The settings panel of the title: music and sound volume, music track, rotation control,
// haptics, emotes, background, replay recording, the opponent's name, the interface
// language, the links (privacy policy, review, social page, platform leaderboard, request
// form, data transfer, stage settings) and the player's user identifier. Every choice is a
// preference (core/keys) that the match, the title and the sound read.
#pragma once

#include <functional>
#include <vector>

#include "core/ui/qz_pop_up.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "platform/haptics.h"
#include "title/settings/setting_panel_new_director.h"

namespace zt::title {

// The options of one switch, in the order of the values they stand for.
struct SettingSwitch {
  std::vector<engine::Image*> options;
  // Option `index` in the selected colour, the others not; -1 paints none selected.
  void Paint(int index) const;
};

class SettingViewDirector final : public engine::Component {
 public:
  static constexpr float kNotchShift = 100.0f;  // the identifier and debug labels move down

  bool showingSettingView = false;  // read by the Android back key
  bool isUseHaptic = true;          // this panel's copy of "isUseHaptic"

  core::QZPopUp* popUp = nullptr;
  SettingPanelNewDirector* tabs = nullptr;
  engine::Slider* bgmSlider = nullptr;
  engine::Slider* soundSlider = nullptr;
  SettingSwitch bgmSelect;     // "BGMSelect" 1, 2
  SettingSwitch rotateSelect;  // "RotateModeSelect" 1 (or less), 2
  SettingSwitch emoteSelect;   // "EmoteMode" 0 on, 1 friends only, 2 off
  SettingSwitch background;    // "NightMode" 0 day, 1 night
  SettingSwitch record;        // "RecordMode" 0 off, 1 on
  SettingSwitch opponentName;  // "DisplayOpponentName" 0 the name, 1 the icon animal's name
  engine::ObjectRef hapticSwitch, hapticOffMark, recordDescription, userIdLabel, debugLabel;
  std::vector<engine::ObjectRef> phoneVariants, tabletVariants, leaderboardButtons;

  // The title's operations (TitleManager::SetBackGround, TitleManager::AdjustSoundVolume)
  // and the platform leaderboard screen, bound by whoever builds the scene.
  std::function<void()> setBackGround;
  std::function<void()> adjustSoundVolume;
  std::function<void()> showPlatformLeaderboard;

  // When the scene loads: the device's button variants and the notch shift.
  void Start() override;

  void SettingButtonPressed();
  void CloseButtonPressed();
  void BGMSliderValueChanged(float value);
  void SoundSliderValueChanged(float value);
  void BGMSelectButton1Pressed() { SelectTrack(1); }
  void BGMSelectButton2Pressed() { SelectTrack(2); }
  void RotateSelectButton1Pressed() { SelectRotateMode(1); }
  void RotateSelectButton2Pressed() { SelectRotateMode(2); }
  void HapticButtonPressed();
  void EmoteOnButtonPressed() { SelectEmoteMode(0); }
  void EmoteFriendOnlyButtonPressed() { SelectEmoteMode(1); }
  void EmoteOffButtonPressed() { SelectEmoteMode(2); }
  void BackgroundDayButton() { SelectBackground(0); }
  void BackgroundNightButton() { SelectBackground(1); }
  void RecordGameModeOn() { SelectRecordMode(1); }
  void RecordGameModeOff() { SelectRecordMode(0); }
  void ShowOpponentNameOn() { SelectOpponentName(0); }
  void ShowOpponentNameOff() { SelectOpponentName(1); }
  void CloseRecordDescription();
  void OpenPrivacyButtonPressed();
  void OpenReviewButtonPressed();
  void OpenTwitter();
  void GameCenteriOSButtonPressed();
  void ToGroundSettingScene();

 private:
  void Haptic(platform::HapticKind kind);
  void SliderEndHaptic(const engine::Slider* slider, float value);
  void SelectTrack(int track);
  void SelectRotateMode(int mode);
  void SelectEmoteMode(int mode);
  void SelectBackground(int night);
  void SelectRecordMode(int on);
  void SelectOpponentName(int hidden);
  void PaintTrackAndRotation();
  void PaintEmote();
  void PaintBackground();
  void PaintRecordAndOpponentName();
  void ShowUserId();
  bool OffersHapticSwitch();
};

}  // namespace zt::title
