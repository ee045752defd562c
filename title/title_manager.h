// The title scene's controller: it prepares the screen when the scene loads (the start-up
// steps in their fixed order), settles a match the app never finished, grants the one-time
// season-6 reward, starts the backend login, and enters the rated and event matches through
// the shared entry checks. The menus of the title call into it by the names below.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/ui/event.h"
#include "engine/ui/input_field.h"
#include "title/entries/entry_checks.h"
#include "title/title_scene.h"

namespace zt::title {

class TitleManager final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = names::kTitleManager;
  static constexpr float kNewsDelay = 0.4f;         // seconds before the news opens by itself
  static constexpr float kNamePanelOpen = 0.4f;     // seconds
  static constexpr float kNamePanelClose = 0.3f;    // seconds
  static constexpr int kChickOneIn = 100;

  bool waitingGameStart = true;
  float playButtonWaitingTime = 0.3f;  // seconds
  bool waitingGameTVSceneLoad = false;
  bool showingPanelNow = false;
  engine::InputField* nameInput = nullptr;  // the scene object "NameInputField"

  // The controller of the active title scene; nullptr elsewhere.
  static TitleManager* Find(engine::Runtime& runtime);

  void Start() override;
  void OnDestroy() override;

  // Entries.
  void ToGameScene();
  void EventStartButtonPressed();
  void FriendButtonPressed();
  // The Android back key, once both the friend menu and the settings panel exist: closes
  // the friend menu, else the settings panel; true when neither was open and the app quits.
  bool BackKeyPressed();
  // The partner service's own entry: no checks.
  void GotoGameSceneWithMspoMatchId(std::string_view matchId);
  // For every entry of the title's menus: the checks with their alerts, true when the entry
  // may go on. Then SetEntryMode and GoToGameScene.
  bool CheckEntry(EntryKind kind) { return RunEntryChecks(runtime(), kind, gate()); }
  // The play button's transition to the game scene (its tablet variant on tablets).
  void GoToGameScene();

  // The player name.
  void setPlayerName();
  void showNamePanel();
  void closeNamePanel();
  void EndInputName();

  // Lines and panels.
  void InputNoticeText(std::string_view jptext, std::string_view entext);
  void SetBackGround();
  void AdjustSoundVolume();
  void ShowNewsObject();
  void WriteReview();
  void OpenStorePage();
  // Rewrites "RateText" from the season-7 records.
  void WriteRatingLine();
  // The coin label from the wallet.
  void ShowCoinCount();

  // The daily challenges' button, with its badge while a reward waits.
  void DecideBadgeShow();
  // The leaderboard pop-up, loaded from the backend; closing clears its rows.
  void ShowPlayfabLeaderboard();
  void ClosePlayfab();
  void CloseEventPlayfab();
  // The leaderboard consent dialog, after the profile editor changed the name.
  void ShowLeaderboardConsent();

  // The event button and menu.
  void DinosaurEventModeButtonSetting();
  void EventDinosaurButtonSettingAfterReceiveServer(bool isEventModeEnable, bool isEventEndComplete);
  void ShowDinosaurModeEventMenu();
  void CloseDinosaurModeEventMenu();

 private:
  TitleEntryGate gate() const;

  // Start-up steps, in the order Start runs them.
  void PrepareScene();
  void GrantSeasonSixReward();
  void ApplyCoinAndShopSwitch();
  void ApplyDailyChallengeSwitch();
  void MaybePlayChick();
  void MaybeOpenNewsByItself();
  void DisconnectRoomService();
  void ResetPlayerNameOnce();
  void BindNameInput();
  void ShowNoticeFromStore();
  void ApplyPartnerButtonsRule();

  engine::ListenerId titleDataListener_ = 0;
  // The volume of the play and ranking buttons' sounds as the scene built them.
  float playSoundBase_ = -1.0f;
  float rankingSoundBase_ = -1.0f;
};

}  // namespace zt::title
