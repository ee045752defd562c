#include "backend/playfab_manager.h"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/http_pump.h"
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
  if (!response.ok()) return response.error;
  std::string report = "HTTP " + std::to_string(response.status);
  const json body = json::parse(response.body, nullptr, false);
  if (body.is_object()) {
    if (const auto it = body.find("error"); it != body.end() && it->is_string()) report += " " + it->get<std::string>();
    if (const auto it = body.find("message"); it != body.end() && it->is_string()) report += ": " + it->get<std::string>();
  }
  return report;
}

std::string StringMember(const json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<engine::TimePoint> ParseUtcTime(std::string_view text) {
  tm t{};
  int consumed = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec, &consumed) != 6 ||
      consumed != static_cast<int>(copy.size()))
    return std::nullopt;
  if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 60)
    return std::nullopt;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  return std::chrono::system_clock::from_time_t(timegm(&t));
}

void PlayfabManager::Call(bool post, const std::string& path, std::string body, std::string what, Answer onOk,
                          std::function<void()> onError) {
  engine::Runtime& rt = runtime();
  platform::HttpClient* http = core::HttpOf(rt);
  if (!http) {
    rt.log().Warning(what + " skipped: no HTTP client");
    if (onError) onError();
    return;
  }
  const std::string url = core::BuildSettingsOf(rt).backendUrl + path;
  platform::HttpFields headers;
  if (!session_.empty()) headers.emplace_back("Authorization", "Bearer " + session_);
  platform::HttpRequest request = post ? platform::HttpRequest::PostJson(url, std::move(body), std::move(headers))
                                       : platform::HttpRequest::Get(url, std::move(headers));
  // The answer may arrive after this instance is gone: it is then dropped.
  engine::Runtime* rtp = &rt;
  http->Send(std::move(request), [rtp, self = this, what = std::move(what), onOk = std::move(onOk),
                                  onError = std::move(onError)](const platform::HttpResponse& response) {
    if (Existing(*rtp) != self) return;
    if (response.ok() && response.status >= 200 && response.status < 300) {
      onOk(response.body);
      return;
    }
    rtp->log().Warning(what + " failed: " + ErrorReport(response));
    if (onError) onError();
  });
}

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
  if (keys::Read(core::StoresOf(runtime()), keys::RequireUpdate) == 1) {
    engine::ComponentExtension::DelayMethod(*this, kRequireUpdateRetrySeconds, [this] { LoginPlayfab(); });
    return;
  }
  if (loggedIn()) {
    ClientGetTitleData();
    return;
  }
  const json request{{"custom_id", GetAndGenerateIDForPlayfab()}, {"create", true}};
  Call(true, "/v1/login", request.dump(), "login", [this](const std::string& body) { OnLoginSuccess(body); });
}

void PlayfabManager::OnLoginSuccess(const std::string& body) {
  engine::Runtime& rt = runtime();
  const json answer = json::parse(body, nullptr, false);
  const std::string playerId = answer.is_object() ? StringMember(answer, "player_id") : std::string();
  const std::string session = answer.is_object() ? StringMember(answer, "session") : std::string();
  if (playerId.empty() || session.empty()) {
    rt.log().Warning("login failed: the backend's answer holds no player or session");
    return;
  }
  session_ = session;
  myplayfabid = playerId;
  platform::Stores& stores = core::StoresOf(rt);
  keys::Write(stores, keys::myplayfabid_s, myplayfabid);
  stores.obscured->Save();
  ClientGetTitleData();
  successLogin = true;
  const std::string previous = StringMember(answer, "last_login");
  lastLoginedDatetime = ParseUtcTime(previous);
  if (!lastLoginedDatetime) lastLoginedDatetime = rt.wallClock().Now();
  rt.log().Info("login: player " + myplayfabid + (answer.value("created", false) ? " (account created)" : ""));
  if (keys::Read(stores, keys::WaitingBackUp)) return;
  if (keys::Read(stores, keys::loginPlayfabCount) == 0) {
    UpdateAvatarEmoteUrl(std::to_string(keys::Read(stores, keys::EmoteMyAnimal)));
    keys::Write(stores, keys::loginPlayfabCount, 1);
  }
}

void PlayfabManager::ClientGetTitleData() { ReadTitleData(false); }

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
    if (gameSceneOnly) ApplyGameSceneTitleData(runtime(), values);
    else ApplyTitleData(runtime(), values);
  });
}

void PlayfabManager::UpdateUserTitleDisplayNameRequest(const std::string& newname) {
  engine::Runtime& rt = runtime();
  const platform::Stores& stores = core::StoresOf(rt);
  const bool banned = core::DeviceOf(rt).platform == platform::PlatformKind::IPhone ? keys::Read(stores, keys::usernameban)
                                                                                   : keys::Read(stores, keys::nameban);
  const json request{{"display_name", banned ? std::string("No name") : newname}};
  Call(true, "/v1/display-name", request.dump(), "display name", [this](const std::string& body) {
    const json answer = json::parse(body, nullptr, false);
    runtime().log().Info("The player's display name is now: " +
                         (answer.is_object() ? StringMember(answer, "display_name") : std::string()));
  });
}

void PlayfabManager::UpdateAvatarEmoteUrl(const std::string& newnumstr) {
  const json request{{"avatar_url", newnumstr}};
  Call(true, "/v1/avatar", request.dump(), "avatar", [](const std::string&) {});
}

}  // namespace zt::backend
