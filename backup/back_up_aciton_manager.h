// The transfer between two devices, on the title scene's object "BackUpActionManager". The
// old device publishes a backup to its account's slot on the backend and shows the id and
// password; the new device claims it with both (the backend checks the password, the 2-hour
// window and the 30-day rule on its own clock, once), wipes itself, applies the payload and
// takes the account over at its next login; back on the old device the player settles: a
// backup taken over offers to erase this device, one still waiting is withdrawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "backup/back_up_manager.h"
#include "backup/back_up_menu_manager.h"
#include "core/ui/qz_pop_up.h"
#include "engine/component.h"
#include "engine/time.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"

namespace zt::platform {
struct HttpResponse;
}

namespace zt::backup {

inline constexpr int kBackUpPassLength = 6;
inline constexpr int kMarkerLength = 6;

// Registered with the runtime when the player confirmed erasing this device: the app's loop
// ends when it finds it.
struct QuitRequest {};

class BackUpAcitonManager final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "BackUpActionManager";
  static constexpr float kCheckLoadingSeconds = 3.0f;
  static constexpr float kReportAfterRestoreSeconds = 1.0f;
  static constexpr float kReloadAfterRestoreSeconds = 1.5f;
  static constexpr float kReloadAfterCancelSeconds = 0.4f;
  static constexpr float kQuitAfterDeleteSeconds = 2.0f;

  bool loadingNow = false;
  engine::TimePoint serverDatetime{};  // network time of the latest backup of this run
  engine::InputField* idInputField = nullptr;
  engine::InputField* passInputField = nullptr;
  engine::Label* idLabel = nullptr;  // the normal view's
  engine::Label* passLabel = nullptr;
  engine::Label* waitingIdLabel = nullptr;
  engine::Label* waitingPassLabel = nullptr;
  // The waiting view's two hints: waiting, or withdrawn by the backend after too many guesses.
  engine::GameObject* waitingHint = nullptr;
  engine::GameObject* guessedOutHint = nullptr;
  BackUpMenuManager* menu = nullptr;
  BackUpManager* backUpManager = nullptr;
  core::QZPopUp* completePopUp = nullptr;

  // The payload of this device. Unless `onlygetdata`, with a new transfer marker, stored.
  std::string ConvertGameDataToJsonString(bool onlygetdata);
  // Applies a claimed payload to this device (wiped first); false, with the damaged-data
  // alert and nothing changed, when it does not pass the reader.
  bool FukugenData(std::string_view payload);
  std::string GetAndGenerateBackUpPass(bool renew);

  void ShowBackUpPanel();
  void BackUpButtonPressed() { DoBackUpAction(); }
  void DoBackUpAction();
  void ShowWaitingBackUpPanel();
  void ShowInputIDMenu();
  void ShowConfirmFukugenAlert();
  void PressedYesButtonConfirmFukugenAlert() { FukugenButtonPressed(); }
  void FukugenButtonPressed();
  void CancelButtonPressed();
  void CancelWaitingBackUp();
  void ShowBackUpCompleteAlert();
  void PressedBackUpCompleteAlert_DeleteDataButton() { DeleteDataAction(); }
  void DeleteDataAction();
  void LoadingNowOff() { loadingNow = false; }
  void ReloadTitleScene();
  void QuitApplication();
  void DataSendAfterBackUp();

  void Awake() override;
  // Once the waiting view is up and the login has a session, asks the backend where this
  // device's backup stands, so the view says so when it was withdrawn.
  void Update() override;

  // The manager of the active scene, nullptr when it has none.
  static BackUpAcitonManager* InScene(engine::Runtime& runtime);

 private:
  // Ignored while busy; otherwise busy until `step` runs with the network time, or, with
  // none, a quiet stop.
  bool StartWithNetworkTime(const char* what, std::function<void(engine::TimePoint)> step);
  void OnClaimAnswer(const platform::HttpResponse& response, engine::TimePoint now);
  void ShowGuessedOut(bool guessedOut);

  bool askWaitingState_ = false;
};

// This device's payload (see ConvertGameDataToJsonString).
std::string MakeGameDataJson(engine::Runtime& runtime, bool onlygetdata);

// The title's first start-up step: finishes a restore an earlier run left unfinished,
// builds the backup panel into the scene, and opens the waiting view while a backup of this
// device waits to be taken over.
void OnTitleStart(engine::Runtime& runtime);
// What the settings panel's backup button does.
void OpenBackUpPanel(engine::Runtime& runtime);

}  // namespace zt::backup
