/*
 * Moves a player's data from one device to another through the backend. The old device publishes a
 * payload holding a fresh marker under a new password, then shows the waiting panel until the
 * player settles the backup as taken over or withdrawn. The new device claims the payload with the
 * identifier and password, restores it into its stores, drops its session and reloads the title
 * scene, where the next login completes the hand-over. Publishing, claiming and settling share
 * loadingNow, which keeps a second one from starting while one runs. The waiting state is kept in
 * the stores, so it outlives a restart.
 */
#include "backup/back_up_aciton_manager.h"

#include <nlohmann/json.hpp>

#include "backend/playfab_manager.h"
#include "backup/back_up_alert.h"
#include "backup/back_up_panel.h"
#include "backup/backup_network_time.h"
#include "backup/backup_texts.h"
#include "backup/game_data_stores.h"
#include "backup/mrx_game_data.h"
#include "backup/restore_journal.h"
#include "backup/user_data_record_report.h"
#include "core/config/qz_common_action.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "engine/component_extension.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/http.h"
#include "platform/network_time.h"

namespace zt::backup {

namespace keys = core::keys;
using nlohmann::json;

namespace {

// Network time counts seconds from 1900 and the system clock from 1970, 2208988800 seconds apart:
// 3913056000 becomes 1704067200, the start of 2024 in UTC. The value 0 means that no time was
// obtained and must be caught before this call, as StartWithNetworkTime does.
engine::TimePoint FromNetworkTime(int64_t secondsSince1900) {
  return std::chrono::system_clock::from_time_t(static_cast<time_t>(platform::UnixSecondsFromNtp(secondsSince1900)));
}

// ok() alone says that an answer arrived, not that the backend agreed: a 404 is ok() and still no
// success.
bool Succeeded(const platform::HttpResponse& r) { return r.ok() && r.status >= 200 && r.status < 300; }

std::string ErrorCode(const platform::HttpResponse& r) {
  // Parsing with exceptions switched off turns a malformed or empty body into a value that is no
  // object, so the result is an empty code rather than a throw. The string check does the same for
  // an "error" of another type.
  const json body = json::parse(r.body, nullptr, false);
  return body.is_object() && body.contains("error") && body["error"].is_string() ? body["error"].get<std::string>()
                                                                                 : std::string();
}

// For log lines: the transport error when no answer came, otherwise the status with the backend's
// code if it gave one, such as "HTTP 409 too_soon".
std::string Describe(const platform::HttpResponse& r) {
  if (!r.ok()) return r.error;
  const std::string code = ErrorCode(r);
  return "HTTP " + std::to_string(r.status) + (code.empty() ? "" : " " + code);
}

const char* OsText(platform::PlatformKind kind) {
  switch (kind) {
    case platform::PlatformKind::IPhone: return "ios";
    case platform::PlatformKind::Android: return "android";
    case platform::PlatformKind::Other: break;
  }
  return "other";
}

backend::PlayfabManager& Backend(engine::Runtime& rt) { return backend::PlayfabManager::Instance(rt); }

}  // namespace

// Null when the scene has no such object or the object lacks the component. An inactive panel is
// found as well, so OnTitleStart does not build a second one beside it.
BackUpAcitonManager* BackUpAcitonManager::InScene(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.FindIncludingInactive(kObjectName);
  return go ? go->GetComponent<BackUpAcitonManager>() : nullptr;
}

// The payload for the backend's private server copy "gamedata_t", without a new marker.
class GameDataSource final : public backend::SaveDataPayloadSource {
 public:
  explicit GameDataSource(engine::Runtime& rt) : rt_(rt) {}
  // Passes true so that the stored marker stays untouched: a server copy made while a backup is
  // waiting must not replace the marker that CancelButtonPressed sends to settle it.
  std::string GameDataOnly() override { return MakeGameDataJson(rt_, true); }

 private:
  engine::Runtime& rt_;
};

void BackUpAcitonManager::Awake() {
  engine::Runtime& rt = runtime();
  // Registered once per runtime. The source refers to the runtime and not to this component, so it
  // stays usable after the title scene is reloaded, and a later manager finds it already there.
  if (!rt.services().Get<backend::SaveDataPayloadSource>())
    rt.services().Set<backend::SaveDataPayloadSource>(std::make_shared<GameDataSource>(rt));
}

std::string BackUpAcitonManager::ConvertGameDataToJsonString(bool onlygetdata) {
  return MakeGameDataJson(runtime(), onlygetdata);
}

// Starts from the stored data and overwrites what other managers know better: the owned lists, the
// platform and the identifiers. With onlygetdata false it also has a side effect, replacing this
// device's stored marker with a new one.
std::string MakeGameDataJson(engine::Runtime& rt, bool onlygetdata) {
  platform::Stores& stores = core::StoresOf(rt);
  MRXGameData data = ReadStoredGameData(stores);
  backend::PlayfabManager& backend = Backend(rt);
  // The owned lists as the collection reports them: free animals and the cow included.
  auto& collection = economy::MyEmoteAnimalListManager::Instance(rt);
  // Indexed by SlotNumber, so the order of these pointers must match the slot numbers; a new slot
  // needs its own entry here.
  MRXGameData::IntArray* owned[] = {&data.iconArray, &data.goodEmoteArray, &data.heartEmoteArray,
                                    &data.aseriEmoteArray, &data.fireEmoteArray};
  for (economy::EmoteAndIconSpicy slot : economy::kAllSlots)
    *owned[economy::SlotNumber(slot)] = collection.GetMyEmoteList(slot);
  data.os = OsText(core::DeviceOf(rt).platform);
  data.mrxgameid = core::GameId::Instance(rt).GetAndGenerateUserId();
  data.playfabLoginID = backend.GetAndGenerateIDForPlayfab();
  // The identifier in memory is empty until a login succeeds and again after ForgetCredentials;
  // the stored one then stands in.
  data.playfabid = backend.myplayfabid.empty() ? std::string(keys::Read(stores, keys::myplayfabid_s)) : backend.myplayfabid;
  if (!onlygetdata) {
    data.hikitsugiRandomString = core::QZCommonAction::Instance(rt).GenerateRandomStr_v2(kMarkerLength);
    // The marker is saved before the payload leaves this method, so a restart cannot separate the
    // published backup from the marker needed to settle it.
    keys::Write(stores, keys::HikitsugiRandomString, data.hikitsugiRandomString);
    stores.obscured->Save();
  }
  return GameDataToJson(data);
}

std::string BackUpAcitonManager::GetAndGenerateBackUpPass(bool renew) {
  platform::Stores& stores = core::StoresOf(runtime());
  std::string pass = keys::Read(stores, keys::backuppass);
  // An existing password is reused unless a renewal is asked for. Opening the panel thus shows the
  // same password each time, while DoBackUpAction renews it for every backup it publishes.
  if (renew || pass.empty()) {
    pass = core::QZCommonAction::Instance(runtime()).GenerateRandomStr_v2(kBackUpPassLength);
    keys::Write(stores, keys::backuppass, pass);
    stores.obscured->Save();
  }
  return pass;
}

void BackUpAcitonManager::ShowBackUpPanel() {
  // ShowNormalMenu is both the action and the last condition. It must come after the loadingNow
  // test, so the menu does not change during a running request; when it answers false, the labels
  // are left alone.
  if (loadingNow || !menu || !menu->ShowNormalMenu()) return;
  const platform::Stores& stores = core::StoresOf(runtime());
  if (idLabel) idLabel->text = core::Localized(runtime(), texts::kIdCaption) + std::string(keys::Read(stores, keys::myplayfabid_s));
  if (passLabel) passLabel->text = core::Localized(runtime(), texts::kPasswordCaption) + GetAndGenerateBackUpPass(false);
}

void BackUpAcitonManager::ShowWaitingBackUpPanel() {
  if (menu) menu->ShowWaitingBackUpMenu();
  ShowGuessedOut(false);
  // Nothing is sent here, because at the title's start the login may still be under way. The flag
  // makes Update ask as soon as there is a session.
  askWaitingState_ = true;
  const platform::Stores& stores = core::StoresOf(runtime());
  if (waitingIdLabel)
    waitingIdLabel->text = core::Localized(runtime(), texts::kIdCaption) + std::string(keys::Read(stores, keys::myplayfabid_s));
  // Reads the stored password directly instead of calling GetAndGenerateBackUpPass, which could
  // make a new one that does not match the published backup.
  if (waitingPassLabel)
    waitingPassLabel->text = core::Localized(runtime(), texts::kPasswordCaption) + std::string(keys::Read(stores, keys::backuppass));
}

void BackUpAcitonManager::ShowGuessedOut(bool guessedOut) {
  if (waitingHint) waitingHint->SetActive(!guessedOut);
  if (guessedOutHint) guessedOutHint->SetActive(guessedOut);
}

void BackUpAcitonManager::Update() {
  if (!askWaitingState_ || !Backend(runtime()).loggedIn()) return;
  // Cleared before the call goes out, so each showing of the waiting panel asks once and not on
  // every frame. A failed answer is logged and not retried until the panel is shown again.
  askWaitingState_ = false;
  Backend(runtime()).SendBackendCall(false, "/v1/backup", "", [this](const platform::HttpResponse& r) {
    const json body = json::parse(r.body, nullptr, false);
    const std::string state = Succeeded(r) && body.is_object() ? body.value("state", std::string()) : std::string();
    if (state.empty()) runtime().log().Info("backup: where the backup stands is unknown: " + Describe(r));
    const platform::Stores& stores = core::StoresOf(runtime());
    // The waiting flag is read again when the answer arrives, since the player may have cancelled
    // the backup in the meantime.
    if (state == "guessed_out" && keys::Read(stores, keys::WaitingBackUp)) {
      runtime().log().Info("backup: the backend withdrew this backup after too many wrong passwords");
      ShowGuessedOut(true);
    }
  });
}

void BackUpAcitonManager::ShowInputIDMenu() {
  if (menu) menu->ShowInputIDMenu();
}

// Runs `step` with the network time, so that backup and restore do not depend on the device's
// clock. True means that the request was started, not that it succeeded. Without a time loadingNow
// is released here; otherwise `step` takes it over and must see that it is released. `what` is
// kept as a bare pointer until the answer, so pass a string literal.
bool BackUpAcitonManager::StartWithNetworkTime(const char* what, std::function<void(engine::TimePoint)> step) {
  if (loadingNow) return false;
  loadingNow = true;
  AskNetworkTime(*this, [this, what, step = std::move(step)](int64_t time) {
    if (time == 0) {
      runtime().log().Info(std::string("backup: no network time; nothing was ") + what);
      loadingNow = false;
      return;
    }
    step(FromNetworkTime(time));
  });
  return true;
}

void BackUpAcitonManager::DoBackUpAction() {
  StartWithNetworkTime("published", [this](engine::TimePoint now) {
    serverDatetime = now;
    // Passing false gives this backup a new marker. The record report and the backend receive the
    // same payload text and therefore the same marker.
    const std::string payload = ConvertGameDataToJsonString(false);
    UserDataRecordReport::Instance(runtime()).PostDataRecord(payload);
    const json request{{"payload", payload}, {"password", GetAndGenerateBackUpPass(true)}};
    Backend(runtime()).SendBackendCall(true, "/v1/backup", request.dump(), [this](const platform::HttpResponse& r) {
      loadingNow = false;
      if (!Succeeded(r)) {
        runtime().log().Warning("backup: publishing failed: " + Describe(r));
        return;
      }
      platform::Stores& stores = core::StoresOf(runtime());
      // Set only once the backend has accepted the backup, and saved before the panel is shown:
      // from then on OnTitleStart brings the waiting panel back after a restart. A failed
      // publication leaves the flag as it was.
      keys::Write(stores, keys::WaitingBackUp, true);
      stores.obscured->Save();
      ShowWaitingBackUpPanel();
    });
  });
}

void BackUpAcitonManager::ShowConfirmFukugenAlert() {
  ShowQuestion(runtime(), texts::kConfirmFukugen, [this] { PressedYesButtonConfirmFukugenAlert(); });
}

void BackUpAcitonManager::FukugenButtonPressed() {
  StartWithNetworkTime("restored", [this](engine::TimePoint now) {
    // The typed texts go out unchecked, and a missing input field counts as an empty text; the
    // backend decides and OnClaimAnswer turns its refusal into an alert.
    const json request{{"player_id", idInputField ? idInputField->text() : std::string()},
                       {"password", passInputField ? passInputField->text() : std::string()}};
    Backend(runtime()).SendBackendCall(true, "/v1/backup/claim", request.dump(),
                                       [this, now](const platform::HttpResponse& r) { OnClaimAnswer(r, now); });
  });
}

void BackUpAcitonManager::OnClaimAnswer(const platform::HttpResponse& r, engine::TimePoint now) {
  engine::Runtime& rt = runtime();
  // Scheduled before the branches because the success path leaves loadingNow set: the panel stays
  // blocked while the restore waits for its scene reload, and this delayed call is the fallback.
  engine::ComponentExtension::DelayMethod(*this, kCheckLoadingSeconds, [this] { LoadingNowOff(); });
  if (!Succeeded(r)) {
    const std::string code = ErrorCode(r);
    rt.log().Info("backup: the claim was refused: " + Describe(r));
    loadingNow = false;
    if (code == "no_backup") ShowAlert(rt, texts::kNoBackup);
    else if (code == "wrong_password") ShowAlert(rt, texts::kWrongPassword);
    else if (code == "not_waiting") ShowAlert(rt, texts::kNotWaiting);
    else if (code == "too_soon") ShowAlert(rt, texts::kTooSoon);
    else if (code == "expired") ShowAlert(rt, texts::kExpired);
    else if (code == "locked") {
      // Rounds the seconds up to whole minutes: 60 gives (60 + 59) / 60 = 1 and 61 gives 120 / 60
      // = 2. A missing or non-numeric header reads as 0, is raised to 1 and shows one minute.
      const std::string minutes = std::to_string((std::max(1, std::atoi(r.Header("Retry-After").c_str())) + 59) / 60);
      ShowAlert(rt, std::string(texts::kLocked.jp) + minutes + std::string(texts::kLockedEnd.jp),
                core::Localized(rt, texts::kLocked) + minutes + core::Localized(rt, texts::kLockedEnd));
    } else {
      ShowAlert(rt, texts::kReadFailed);
    }
    return;
  }
  const json body = json::parse(r.body, nullptr, false);
  // A body without a payload text yields an empty string, which is passed on so that
  // RestoreGameData judges it like any other payload.
  const std::string payload = body.is_object() && body.contains("payload") && body["payload"].is_string()
                                  ? body["payload"].get<std::string>()
                                  : std::string();
  core::QZCommonAction& common = core::QZCommonAction::Instance(rt);
  // This is the network time fetched before the claim was sent, not the moment of the answer.
  common.hikitsugiEndDatatime = now;
  // The backend keeps the markers taken over so far and adds this one itself.
  common.hikitsugiEndGeneratedStrings.clear();
  FukugenData(payload);
}

bool BackUpAcitonManager::FukugenData(std::string_view payload) {
  engine::Runtime& rt = runtime();
  platform::Stores& stores = core::StoresOf(rt);
  std::string why;
  // The restore comes first because everything after it assumes the new data is in place. On
  // failure the method returns before ForgetCredentials, so this device keeps its session and the
  // player can try again.
  if (!RestoreGameData(stores, payload, why)) {
    rt.log().Warning("backup: the claimed payload cannot be restored: " + why);
    loadingNow = false;
    ShowAlert(rt, texts::kDamaged);
    return false;
  }
  std::string ignored;
  // Reads the same payload a second time for its marker. The result is dereferenced unchecked,
  // which relies on ReadGameData accepting whatever RestoreGameData has just accepted. The marker
  // is kept in QZCommonAction, apart from the stored one that DataSendAfterBackUp replaces.
  core::QZCommonAction::Instance(rt).hikitsugiRandomString = ReadGameData(payload, ignored)->hikitsugiRandomString;
  // The restored identifier must log in afresh: the session of the account this device had is over.
  Backend(rt).ForgetCredentials();
  rt.log().Info("backup: restored; the next login completes the hand-over");
  // Both delays start now and neither waits for the other, so the two constants alone decide
  // whether the report goes out before the reload.
  engine::ComponentExtension::DelayMethod(*this, kReportAfterRestoreSeconds, [this] { DataSendAfterBackUp(); });
  engine::ComponentExtension::DelayMethod(*this, kReloadAfterRestoreSeconds, [this] { ReloadTitleScene(); });
  return true;
}

void BackUpAcitonManager::DataSendAfterBackUp() {
  // Built from the restored stores, and with false, so this device gets a marker of its own in its
  // store.
  UserDataRecordReport::Instance(runtime()).PostDataRecord(ConvertGameDataToJsonString(false));
}

// Asks the backend instead of just clearing the flag, because another device may have claimed the
// backup since the panel was shown. The stored marker tells the backend which backup is meant.
void BackUpAcitonManager::CancelButtonPressed() {
  if (loadingNow) return;
  loadingNow = true;
  const std::string marker = keys::Read(core::StoresOf(runtime()), keys::HikitsugiRandomString);
  Backend(runtime()).SendBackendCall(true, "/v1/backup/settle", json{{"marker", marker}}.dump(),
                                     [this](const platform::HttpResponse& r) {
                                       const json body = json::parse(r.body, nullptr, false);
                                       const std::string state = Succeeded(r) && body.is_object()
                                                                     ? body.value("state", std::string())
                                                                     : std::string();
                                       // Too late to cancel, as the data now lives on another
                                       // device. The waiting flag stays set in this branch, so a
                                       // restart before the data is deleted leads back to the
                                       // waiting panel.
                                       if (state == "taken_over") {
                                         loadingNow = false;
                                         ShowBackUpCompleteAlert();
                                       } else if (state == "withdrawn" || state == "none" || state == "guessed_out") {
                                         // No backup is left that could be claimed, so the waiting
                                         // ends here too. loadingNow stays set until the scene
                                         // reload, which keeps further presses out.
                                         CancelWaitingBackUp();
                                       } else {
                                         // Without a clear answer the backup may still be
                                         // claimable, so the device goes on waiting and the button
                                         // works again.
                                         runtime().log().Warning("backup: settling failed: " + Describe(r));
                                         loadingNow = false;
                                       }
                                     });
}

void BackUpAcitonManager::CancelWaitingBackUp() {
  platform::Stores& stores = core::StoresOf(runtime());
  keys::Write(stores, keys::WaitingBackUp, false);
  // Must be saved before the reload, since OnTitleStart reads this flag and would otherwise show
  // the waiting panel again.
  stores.obscured->Save();
  engine::ComponentExtension::DelayMethod(*this, kReloadAfterCancelSeconds, [this] { ReloadTitleScene(); });
}

void BackUpAcitonManager::ShowBackUpCompleteAlert() {
  if (!completePopUp) return;
  if (core::QZCommonAction::Instance(runtime()).isTablet()) completePopUp->PopUp(0.8f);
  else completePopUp->PopUp();
}

void BackUpAcitonManager::DeleteDataAction() {
  engine::Runtime& rt = runtime();
  EraseDeviceData(core::StoresOf(rt));
  // Erasing the stores does not touch the session in memory; without this call the device would
  // stay logged in to the account it has handed over until the app quits.
  Backend(rt).ForgetCredentials();
  rt.log().Info("backup: this device's data was erased after the hand-over");
  engine::ComponentExtension::DelayMethod(*this, kQuitAfterDeleteSeconds, [this] { QuitApplication(); });
}

void BackUpAcitonManager::ReloadTitleScene() { runtime().LoadScene("TitleScene"); }

void BackUpAcitonManager::QuitApplication() {
  runtime().log().Info("backup: the app quits");
  // Does not end the process itself; it leaves a QuitRequest in the services for the code that
  // runs the app to act on.
  runtime().services().Set(std::make_shared<QuitRequest>());
}

void OnTitleStart(engine::Runtime& runtime) {
  // Must run before anything below reads the stores: a restore cut short by a restart is completed
  // first, so the waiting flag is read from settled data.
  FinishInterruptedRestore(core::StoresOf(runtime), runtime.log());
  BackUpAcitonManager* manager = BackUpAcitonManager::InScene(runtime);
  if (!manager) manager = &BuildBackUpPanel(runtime);
  if (keys::Read(core::StoresOf(runtime), keys::WaitingBackUp)) manager->ShowWaitingBackUpPanel();
}

void OpenBackUpPanel(engine::Runtime& runtime) {
  // Does nothing without a manager in the scene; OnTitleStart is what builds one, so it has to run
  // first.
  if (BackUpAcitonManager* manager = BackUpAcitonManager::InScene(runtime)) manager->ShowBackUpPanel();
}

}  // namespace zt::backup
