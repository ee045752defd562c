// The client's connection to the game backend: login with the device's custom identifier
// (made once and kept in the obscured store), the session in memory, the title data read
// into the configuration, the display name and the avatar. Every call runs on the runtime's
// HTTP client; an unreachable backend is a log line and a logged-out client, never a wait.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "backend/title_data.h"
#include "engine/singleton.h"
#include "engine/time.h"
#include "engine/ui/event.h"

namespace zt::platform {
struct HttpResponse;
struct Stores;
}

namespace zt::backend {

inline constexpr int kCustomIdLength = 16;
inline constexpr float kRequireUpdateRetrySeconds = 0.3f;
inline constexpr float kRecreateReloadSeconds = 3.0f;

class PlayfabManager final : public engine::SingletonComponent<PlayfabManager> {
 public:
  static constexpr std::string_view kInstanceObjectName = "PlayfabManager";

  std::string myplayfabid;  // the backend's player identifier once logged in
  bool successLogin = false;
  bool recreatingAccount = false;
  // The account's previous login, or the local time of this login when it had none.
  std::optional<engine::TimePoint> lastLoginedDatetime;
  // After the title data of a login (not the game scene's refresh) has been applied.
  engine::Event<> onTitleDataApplied;
  // Whether that title data put the device inside the event period; false when it gave no end.
  bool eventPeriodOfTitleData = false;
  // A login the backend did not answer, or answered with an error (a device without an HTTP
  // client has no backend to miss and says nothing).
  engine::Event<> onLoginFailed;

  // Logs in (or, already logged in, only rereads the title data); waits while the app must
  // be updated first.
  void LoginPlayfab();
  // The custom login identifier, made and saved first when the device has none.
  std::string GetAndGenerateIDForPlayfab();
  void ClientGetTitleData();
  void ClientGetTitleDataGameScene();
  // A banned name is sent as "No name".
  void UpdateUserTitleDisplayNameRequest(const std::string& newname);
  void UpdateAvatarEmoteUrl(const std::string& newnumstr);
  // After a restore on this device: the account is marked as taken over, with the restore's
  // time and every backup string taken over so far. Kept pending until the backend accepts it.
  void FinishHikitsugiAction();

  // Statistics of a rated result: the rating, and the streak from a rating of 1420 on. A
  // streak the season's wins cannot explain resets the record and bans the player instead.
  void PostScoreSeason7(int rate, int rensyo);
  // One statistic of an event result.
  void PostScoreWithID(const std::string& leadeaboardID, int score);
  // Per-user data of a result; the answer is only logged.
  void UpdateUserData(const nlohmann::json& data, const char* permission);
  // The server copy of the save data, only at the title with the backup's manager present.
  void SaveGameDataTmp();

  bool loggedIn() const { return !session_.empty(); }
  // A login request, or the wait for an app update, is still pending.
  bool loginUnderWay() const { return loginUnderWay_; }
  // A login request is on the wire, its answer not in yet.
  bool loginRequestInFlight() const { return loginRequestInFlight_; }
  // Forgets the session (a wiped or restored device logs in anew at the next title start).
  void ForgetCredentials() {
    session_.clear();
    successLogin = false;
    myplayfabid.clear();
  }

  // For the backup's transfer slot: a JSON call in this session whose every answer, refusal
  // or failure goes to `done` on the main thread (dropped when this instance is gone).
  void SendBackendCall(bool post, const std::string& path, std::string body,
                       std::function<void(const platform::HttpResponse&)> done);

 private:
  using Answer = std::function<void(const std::string& body)>;
  // Sends a JSON call to the backend; `onOk` runs with a 2xx answer's body, everything else
  // is logged as `what` followed by the error report and goes to `onError` when given.
  void Call(bool post, const std::string& path, std::string body, std::string what, Answer onOk,
            std::function<void()> onError = {});
  void OnLoginSuccess(const std::string& body);
  void ReadTitleData(bool gameSceneOnly);
  // The account's own data: its switches, then whether it still belongs to this device.
  void ReadUserDataAndCheckDevice(bool handOverPending);
  void LoginDeviceCheck(const std::string& serverSavedDeviceId_new, const std::string& serverSavedMrxid_new);
  // A fresh account under a new identifier, given this player's name and icon, then the title anew.
  void LogoutAndCreateNewUser();
  void SetUpRecreate();
  void WriteUserData(const nlohmann::json& data, const char* permission, std::string what,
                     std::function<void()> onOk = {});
  // Both the player's leaderboard consent and a build that knows the server's season.
  bool LeaderboardGateOpen();
  void SendStatistics(const nlohmann::json& list);

  std::string session_;  // the bearer token; memory only
  bool loginUnderWay_ = false;
  bool loginRequestInFlight_ = false;  // a login request, or the wait for an app update, is pending
};

// The backup payload of this device made without a new hand-over string; the backup
// registers one in the runtime's services, and without it no server copy is stored.
class SaveDataPayloadSource {
 public:
  virtual ~SaveDataPayloadSource() = default;
  virtual std::string GameDataOnly() = 0;
};

// What a fresh account takes over of the local record: each season's best rating and best
// streak, season 7 down to season 1, as the backend's list of {"name", "value"}.
nlohmann::json RecreatedStatistics(const platform::Stores& stores);

// "2024-05-01T10:20:30Z" as a time point; nothing for any other text.
std::optional<engine::TimePoint> ParseUtcTime(std::string_view text);

}  // namespace zt::backend
