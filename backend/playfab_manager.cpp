#include "backend/playfab_manager.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

#include "backend/simple_report_manager.h"
#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/http_pump.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/component_extension.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/http.h"

namespace zt::backend {

namespace keys = core::keys;
using nlohmann::json;

namespace {

// The backend's error report of a failed call, for the log; never the request itself,
// which may carry the custom identifier.
std::string ErrorReport(const platform::HttpResponse& response) {
  // A transport failure has no status or body worth reading, so its own text is the whole report.
  // Otherwise the parts are added as far as they exist: status 404 with error "NotFound" and
  // message "no player" gives "HTTP 404 NotFound: no player".
  if (!response.ok()) return response.error;
  std::string report = "HTTP " + std::to_string(response.status);
  const json body = json::parse(response.body, nullptr, false);
  if (body.is_object()) {
    if (const auto it = body.find("error"); it != body.end() && it->is_string()) report += " " + it->get<std::string>();
    if (const auto it = body.find("message"); it != body.end() && it->is_string()) report += ": " + it->get<std::string>();
  }
  return report;
}

// A member that is absent and one that is not a string both read as "", so callers only have to
// test for empty.
std::string StringMember(const json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A value of the own user data ({key: {"value": text, "permission": ...}}); "" when absent.
std::string UserDataValue(const json& data, const char* key) {
  const auto it = data.find(key);
  return it != data.end() && it->is_object() ? StringMember(*it, "value") : std::string();
}

}  // namespace

// Rebuilds the statistics of a new account from the records stored on this device, two entries per
// season.
json RecreatedStatistics(const platform::Stores& stores) {
  json list = json::array();
  // Runs from the current season back to the first. Every season in that range must have a scope,
  // as the result of SeasonScope is dereferenced unchecked.
  for (int season = keys::kCurrentSeason; season >= keys::kFirstSeason; --season) {
    const keys::RecordScope scope = *keys::SeasonScope(season);
    // The first season's statistics carry no prefix, while a later season 7 gives
    // "Season7_Rate_All" and "Season7_Successive_Win".
    const std::string prefix = season == keys::kFirstSeason ? "" : "Season" + std::to_string(season) + "_";
    list.push_back({{"name", prefix + "Rate_All"}, {"value", keys::Read(stores, keys::RecordKey(keys::RatingMax, scope))}});
    list.push_back(
        {{"name", prefix + "Successive_Win"}, {"value", keys::Read(stores, keys::RecordKey(keys::RensyoRecord, scope))}});
  }
  return list;
}

// Accepts a UTC time with whole seconds and a closing Z, and gives nullopt for anything else.
std::optional<engine::TimePoint> ParseUtcTime(std::string_view text) {
  tm t{};
  int consumed = 0;
  const std::string copy(text);
  // %n stores how many characters were read and is not counted among the six fields. If the Z is
  // missing it is never reached and consumed stays 0; if text follows the Z, consumed is smaller
  // than the length. Either way the comparison rejects the input.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec, &consumed) != 6 ||
      consumed != static_cast<int>(copy.size()))
    return std::nullopt;
  // The month is tested while it still counts from 1. Second 60 is let through for leap seconds.
  if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 60)
    return std::nullopt;
  // tm counts years from 1900 and months from 0, so year 2024 and month 3 become 124 and 2.
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  // timegm reads the fields as UTC; mktime would shift the result by the device's time zone.
  return std::chrono::system_clock::from_time_t(timegm(&t));
}

// Sends one request and sorts the outcome: a 2xx status passes the body to onOk, anything else is
// logged under `what` and runs onError if there is one. Without an HTTP client onError runs before
// Call returns, so callers must have their state ready beforehand.
void PlayfabManager::Call(bool post, const std::string& path, std::string body, std::string what, Answer onOk,
                          std::function<void()> onError) {
  engine::Runtime& rt = runtime();
  platform::HttpClient* http = core::HttpOf(rt);
  if (!http) {
    rt.log().Warning(what + " this runtime has no HTTP client");
    if (onError) onError();
    return;
  }
  const std::string url = core::BuildSettingsOf(rt).backendUrl + path;
  platform::HttpFields headers;
  // A login without a session goes out with no such header, which is why LogoutAndCreateNewUser
  // clears session_ first.
  if (!session_.empty()) headers.emplace_back("Authorization", "Bearer " + session_);
  // Only the chosen branch is evaluated, so moving the headers in both is no double move.
  platform::HttpRequest request = post ? platform::HttpRequest::PostJson(url, std::move(body), std::move(headers))
                                       : platform::HttpRequest::Get(url, std::move(headers));
  // The answer may arrive after this instance is gone: it is then dropped.
  engine::Runtime* rtp = &rt;
  // The runtime is captured separately because runtime() may not be called on an instance that is
  // gone. Until the check has passed, self serves only as an address to compare.
  http->Send(std::move(request), [rtp, self = this, what = std::move(what), onOk = std::move(onOk),
                                  onError = std::move(onError)](const platform::HttpResponse& response) {
    if (Existing(*rtp) != self) return;
    if (response.ok() && response.status >= 200 && response.status < 300) {
      onOk(response.body);
      return;
    }
    rtp->log().Warning(what + " " + ErrorReport(response));
    if (onError) onError();
  });
}

// The identifier is what ties this installation to its account. It is generated once and saved
// before any login uses it, because a login with an unknown identifier creates a new account.
std::string PlayfabManager::GetAndGenerateIDForPlayfab() {
  platform::Stores& stores = core::StoresOf(runtime());
  std::string id = keys::Read(stores, keys::mrxplayfabid2);
  if (id.empty()) {
    id = core::QZCommonAction::Instance(runtime()).GenerateRandomStr_v2(kCustomIdLength);
    keys::Write(stores, keys::mrxplayfabid2, id);
    stores.obscured->Save();
  }
  return id;
}

void PlayfabManager::LoginPlayfab() {
  // A title start while a login or its wait is under way joins that one.
  if (loginUnderWay_) return;
  if (keys::Read(core::StoresOf(runtime()), keys::RequireUpdate) == 1) {
    loginUnderWay_ = true;
    engine::ComponentExtension::DelayMethod(*this, kRequireUpdateRetrySeconds, [this] {
      loginUnderWay_ = false;
      LoginPlayfab();
    });
    return;
  }
  if (loggedIn()) {
    ClientGetTitleData();
    return;
  }
  loginUnderWay_ = true;
  loginRequestInFlight_ = core::HttpOf(runtime()) != nullptr;
  const json request{{"custom_id", GetAndGenerateIDForPlayfab()}, {"create", true}};
  Call(
      true, "/v1/login", request.dump(), "login failed:",
      [this](const std::string& body) {
        loginUnderWay_ = false;
        loginRequestInFlight_ = false;
        OnLoginSuccess(body);
        if (!successLogin) onLoginFailed.Invoke();
      },
      [this] {
        loginUnderWay_ = false;
        const bool asked = std::exchange(loginRequestInFlight_, false);
        if (asked) onLoginFailed.Invoke();
      });
}

// Takes over the session and then starts the follow-up requests, which are sent without waiting
// for one another's answers.
void PlayfabManager::OnLoginSuccess(const std::string& body) {
  engine::Runtime& rt = runtime();
  const json answer = json::parse(body, nullptr, false);
  const std::string playerId = answer.is_object() ? StringMember(answer, "player_id") : std::string();
  const std::string session = answer.is_object() ? StringMember(answer, "session") : std::string();
  if (playerId.empty() || session.empty()) {
    rt.log().Warning("login failed: the backend's answer holds no player or session");
    return;
  }
  // Stored before the first follow-up request, because Call reads session_ at the moment of
  // sending.
  session_ = session;
  myplayfabid = playerId;
  platform::Stores& stores = core::StoresOf(rt);
  keys::Write(stores, keys::myplayfabid_s, myplayfabid);
  stores.obscured->Save();
  ClientGetTitleData();
  successLogin = true;
  const std::string previous = StringMember(answer, "last_login");
  lastLoginedDatetime = ParseUtcTime(previous);
  // A missing or unreadable time, as a new account may have, counts as now.
  if (!lastLoginedDatetime) lastLoginedDatetime = rt.wallClock().Now();
  rt.log().Info("login: player " + myplayfabid + (answer.value("created", false) ? " (account created)" : ""));
  // While this device's backup waits to be taken over, nothing of the account is touched.
  if (keys::Read(stores, keys::WaitingBackUp)) return;
  // Read once, before FinishHikitsugiAction, whose answer clears the stored flag. The value goes
  // on to the device check, which is skipped during a hand-over: the server may still hold the
  // previous device's identifiers, and comparing them could make a fresh account.
  const bool handOverPending = keys::Read(stores, keys::DoFinishHikitsugiAction);
  if (handOverPending) FinishHikitsugiAction();
  // The avatar is uploaded at the first login only; the count then moves from 0 to 1 and later
  // logins pass this by.
  if (keys::Read(stores, keys::loginPlayfabCount) == 0) {
    UpdateAvatarEmoteUrl(std::to_string(keys::Read(stores, keys::EmoteMyAnimal)));
    keys::Write(stores, keys::loginPlayfabCount, 1);
  }
  if (keys::Read(stores, keys::IsReadySaveGameDataToPlayfab)) SaveGameDataTmp();
  ReadUserDataAndCheckDevice(handOverPending);
}

// Copies the save data to the account, but only after a login and only in the title scene with its
// BackUpActionManager present. OnLoginSuccess therefore sets successLogin before it calls this.
void PlayfabManager::SaveGameDataTmp() {
  engine::Runtime& rt = runtime();
  if (!successLogin || rt.activeScene().name() != "TitleScene" || !rt.Find("BackUpActionManager")) return;
  // The payload comes from an optional service, so a runtime without one skips the copy and logs
  // that.
  SaveDataPayloadSource* source = rt.services().Get<SaveDataPayloadSource>();
  if (!source) {
    rt.log().Debug("server copy of the save data skipped: this runtime makes no backup payload");
    return;
  }
  WriteUserData(json{{"mrxid_user_ban", core::GameId::Instance(rt).GetIDForBanAndNameBan()},
                     {"gamedata_t", source->GameDataOnly()}},
                "Private", "server copy of the save data failed:");
}

void PlayfabManager::ReadUserDataAndCheckDevice(bool handOverPending) {
  Call(false, "/v1/user-data", {}, "Got error retrieving user data:", [this, handOverPending](const std::string& body) {
    const json answer = json::parse(body, nullptr, false);
    const auto data = answer.is_object() ? answer.find("data") : answer.end();
    // A fresh account has an empty object: that still gets its device check.
    if (data == answer.end() || !data->is_object()) {
      runtime().log().Info("Data is null");
      return;
    }
    platform::Stores& stores = core::StoresOf(runtime());
    // Flags travel as text, and only the exact string "true" counts. "True", a JSON boolean or an
    // absent key all give false.
    auto flag = [&](const char* key) { return UserDataValue(*data, key) == "true"; };
    // The stored ban changes only if the server sends the key, so an answer without it keeps the
    // last known value.
    if (data->contains("leaderboard_ban")) keys::Write(stores, keys::leaderboard_ban, flag("leaderboard_ban"));
    const bool stopDeviceCheck = flag("StopUpdateDeviceAndMrxID");
    if (data->contains("StopUpdateDeviceAndMrxID")) keys::Write(stores, keys::StopUpdateDeviceAndMrxID, stopDeviceCheck);
    stores.obscured->Save();
    // Absent identifiers arrive as "", which LoginDeviceCheck treats as an account that has not
    // been claimed by a device.
    if (!handOverPending && !stopDeviceCheck) LoginDeviceCheck(UserDataValue(*data, "deviceid_new"), UserDataValue(*data, "mrxid_new"));
  });
}

// Compares the account's stored identifiers with this device's and picks one of three ways: make a
// new account, leave everything alone, or write the local identifiers over the stored ones.
void PlayfabManager::LoginDeviceCheck(const std::string& serverSavedDeviceId_new, const std::string& serverSavedMrxid_new) {
  engine::Runtime& rt = runtime();
  const std::string localDevice = core::DeviceOf(rt).uniqueIdentifier;
  const std::string localUser = core::GameId::Instance(rt).GetAndGenerateUserId();
  // An empty identifier on either side proves nothing, so it takes two filled and different ones.
  // Stored "A" against local "B" is another player; stored "" against "B" is a new account.
  const bool anotherPlayer = !serverSavedMrxid_new.empty() && !localUser.empty() && serverSavedMrxid_new != localUser;
  const std::string identifiers =
      serverSavedDeviceId_new + ", " + localDevice + ", \n " + serverSavedMrxid_new + ", " + localUser;
  // With StopReCreateAccount set, a foreign account is kept and falls through to the overwriting
  // below.
  if (anotherPlayer && !keys::Read(core::StoresOf(rt), keys::StopReCreateAccount)) {
    rt.log().Info("login: this account belongs to another player's installation; making a fresh one");
    // Set before the requests go out and cleared by SetUpRecreate just before the title reloads.
    recreatingAccount = true;
    SimpleReportManager::Instance(rt).PostSimpleReport("Recreate: " + identifiers);
    LogoutAndCreateNewUser();
    return;
  }
  if (serverSavedDeviceId_new == localDevice && serverSavedMrxid_new == localUser) return;
  // The same user on a new device arrives here: stored device "d1" against local "d2" is reported
  // and then overwritten. A new account with both values empty skips the report but still gets its
  // identifiers written.
  if (!serverSavedDeviceId_new.empty() && !serverSavedMrxid_new.empty()) {
    rt.log().Info("login: the account moved to this device; its identifiers are written over");
    SimpleReportManager::Instance(rt).PostSimpleReport(identifiers);
  }
  WriteUserData(json{{"deviceid_new", localDevice}, {"mrxid_new", localUser}}, "Private", "device check failed:");
}

// Wraps the values in the request the backend expects. A failure is only logged, by Call, and an
// empty onOk is allowed.
void PlayfabManager::WriteUserData(const json& data, const char* permission, std::string what,
                                   std::function<void()> onOk) {
  const json request{{"data", data}, {"permission", permission}};
  Call(true, "/v1/user-data", request.dump(), std::move(what), [onOk = std::move(onOk)](const std::string&) {
    if (onOk) onOk();
  });
}

void PlayfabManager::UpdateUserData(const json& data, const char* permission) {
  WriteUserData(data, permission, "Got error updating user data:",
                [this] { runtime().log().Info("Successfully updated user data"); });
}

// Completes a hand-over in two steps: the backend closes the transfer first, and only its success
// leads to writing this device's identifiers and clearing the flag. If the first call fails,
// DoFinishHikitsugiAction stays set and the next login that gets this far tries again.
void PlayfabManager::FinishHikitsugiAction() {
  // The backend's transfer slot writes the flags of the take-over (its time, the markers
  // taken over so far) from what it saw at the claim; a device never writes them itself.
  Call(true, "/v1/backup/complete", "{}", "hand-over completion failed:", [this](const std::string&) {
    engine::Runtime& rt = runtime();
    WriteUserData(json{{"deviceid_new", core::DeviceOf(rt).uniqueIdentifier},
                       {"mrxid_new", core::GameId::Instance(rt).GetAndGenerateUserId()}},
                  "Public", "hand-over device ids failed:");
    platform::Stores& stores = core::StoresOf(rt);
    keys::Write(stores, keys::DoFinishHikitsugiAction, false);
    stores.obscured->Save();
  });
}

// Unlike Call, this passes on the response whatever its status, logs nothing and leaves judging it
// to the caller. As in Call, an answer that outlives this instance is dropped, so `done` may never
// run.
void PlayfabManager::SendBackendCall(bool post, const std::string& path, std::string body,
                                     std::function<void(const platform::HttpResponse&)> done) {
  engine::Runtime& rt = runtime();
  platform::HttpClient* http = core::HttpOf(rt);
  if (!http) {
    // A made-up response carries the error, so callers handle a missing client like a failed
    // transfer. It arrives before this method returns.
    platform::HttpResponse none;
    none.error = "this runtime has no HTTP client";
    done(none);
    return;
  }
  platform::HttpFields headers;
  if (!session_.empty()) headers.emplace_back("Authorization", "Bearer " + session_);
  const std::string url = core::BuildSettingsOf(rt).backendUrl + path;
  engine::Runtime* rtp = &rt;
  http->Send(post ? platform::HttpRequest::PostJson(url, std::move(body), std::move(headers))
                  : platform::HttpRequest::Get(url, std::move(headers)),
             [rtp, self = this, done = std::move(done)](const platform::HttpResponse& response) {
               if (Existing(*rtp) == self) done(response);
             });
}

void PlayfabManager::LogoutAndCreateNewUser() {
  session_.clear();
  platform::Stores& stores = core::StoresOf(runtime());
  // Overwriting the old identifier is what makes the account new: GetAndGenerateIDForPlayfab below
  // returns the stored value, and the old one would lead back to the same account.
  keys::Write(stores, keys::mrxplayfabid2, core::QZCommonAction::Instance(runtime()).GenerateRandomStr_v2(kCustomIdLength));
  stores.obscured->Save();
  const json request{{"custom_id", GetAndGenerateIDForPlayfab()}, {"create", true}};
  // A failed login leaves recreatingAccount set: no match in this run, a fresh account next start.
  Call(true, "/v1/login", request.dump(), "login of the new account failed:", [this](const std::string& body) {
    const json answer = json::parse(body, nullptr, false);
    const std::string playerId = answer.is_object() ? StringMember(answer, "player_id") : std::string();
    const std::string session = answer.is_object() ? StringMember(answer, "session") : std::string();
    if (playerId.empty() || session.empty()) {
      runtime().log().Warning("login of the new account failed: the answer holds no player or session");
      return;
    }
    // The new session has to be in place before SetUpRecreate, whose writes would otherwise not
    // reach the new account.
    session_ = session;
    myplayfabid = playerId;
    SetUpRecreate();
  });
}

// Fills the new account with what the device knows: identifiers, icon, name and best values. Then
// it reloads the title scene, so that the game starts again with this account.
void PlayfabManager::SetUpRecreate() {
  engine::Runtime& rt = runtime();
  const platform::Stores& stores = core::StoresOf(rt);
  const std::string icon = std::to_string(keys::Read(stores, keys::EmoteMyAnimal));
  WriteUserData(json{{"deviceid_new", core::DeviceOf(rt).uniqueIdentifier},
                     {"mrxid_new", core::GameId::Instance(rt).GetAndGenerateUserId()},
                     {"icon", icon},
                     {"os", core::QZCommonAction::Instance(rt).GetOSString()},
                     {"version", core::DeviceOf(rt).appVersion}},
                "Private", "user data of the new account failed:");
  UpdateAvatarEmoteUrl(icon);
  UpdateUserTitleDisplayNameRequest(std::string(keys::Read(stores, keys::PlayerName)));
  // The best values go to the new account whatever the leaderboard gate says.
  SendStatistics(RecreatedStatistics(stores));
  // The delay is counted from the sending of the requests above, not from their answers.
  engine::ComponentExtension::DelayMethod(*this, kRecreateReloadSeconds, [this] {
    recreatingAccount = false;
    runtime().LoadScene("TitleScene");
  });
}

void PlayfabManager::ClientGetTitleData() { ReadTitleData(false); }

// Does nothing before a successful login, whereas ClientGetTitleData has no such test.
void PlayfabManager::ClientGetTitleDataGameScene() {
  if (successLogin) ReadTitleData(true);
}

void PlayfabManager::ReadTitleData(bool gameSceneOnly) {
  Call(false, "/v1/title-data", {}, "Got error getting titleData:", [this, gameSceneOnly](const std::string& body) {
    const json answer = json::parse(body, nullptr, false);
    const auto data = answer.is_object() ? answer.find("data") : answer.end();
    if (!answer.is_object() || data == answer.end() || !data->is_object()) {
      runtime().log().Warning("Got error getting titleData: the answer holds no data; the values stay");
      return;
    }
    TitleData values;
    for (const auto& [key, value] : data->items())
      if (value.is_string()) values[key] = value.get<std::string>();
    if (gameSceneOnly) {
      ApplyGameSceneTitleData(runtime(), values);
      return;
    }
    eventPeriodOfTitleData = ApplyTitleData(runtime(), values);
    onTitleDataApplied.Invoke();
  });
}

// A banned player's name goes to the backend as "No name" whatever was passed in. Which stored ban
// counts depends on the platform: usernameban on an iPhone, nameban elsewhere.
void PlayfabManager::UpdateUserTitleDisplayNameRequest(const std::string& newname) {
  engine::Runtime& rt = runtime();
  const platform::Stores& stores = core::StoresOf(rt);
  const bool banned = core::DeviceOf(rt).platform == platform::PlatformKind::IPhone ? keys::Read(stores, keys::usernameban)
                                                                                   : keys::Read(stores, keys::nameban);
  const json request{{"display_name", banned ? std::string("No name") : newname}};
  Call(true, "/v1/display-name", request.dump(), "display name failed:", [this](const std::string& body) {
    const json answer = json::parse(body, nullptr, false);
    runtime().log().Info("The player's display name is now: " +
                         (answer.is_object() ? StringMember(answer, "display_name") : std::string()));
  });
}

// Despite the field's name the value is an icon number as text, for example "7". The leaderboard
// reads the same field back to choose a cell's sprite.
void PlayfabManager::UpdateAvatarEmoteUrl(const std::string& newnumstr) {
  const json request{{"avatar_url", newnumstr}};
  Call(true, "/v1/avatar", request.dump(), "avatar failed:", [](const std::string&) {});
}

}  // namespace zt::backend
