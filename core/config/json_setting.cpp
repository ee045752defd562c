/*
 * Fetches the remote configuration file and turns it into stored flags, a notice text and, when
 * the app is too old, an update alert. CheckVersion builds the address and sends the request; when
 * the answer arrives, Apply passes it to ApplyConfigAnswer, which parses it, compares versions and
 * writes the stores. Only an applied result reaches the notice callback and the alert. The parsing
 * and deciding functions are free functions that need no scene.
 */
#include "core/config/json_setting.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/http_pump.h"
#include "core/keys/key_access.h"
#include "core/keys/keys.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/http.h"

namespace zt::core {
namespace {

using Json = nlohmann::json;

// Copies a member only when its JSON type fits T, so a wrong type leaves the default in place
// instead of throwing. A float member also takes a whole number such as 5, but the string "5" is
// ignored, and an int member ignores 5.0.
template <class T>
void ReadMember(const Json& json, const char* name, T& into) {
  const auto it = json.find(name);
  if (it == json.end()) return;
  if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string()) into = it->get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) into = it->get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    if (it->is_number_integer()) into = it->get<int>();
  } else {
    if (it->is_number()) into = it->get<float>();
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<Item> ParseItem(std::string_view body) {
  // With exceptions switched off, malformed text yields a discarded value, which is tested on the
  // next line.
  const Json json = Json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  Item item;
  ReadMember(json, "id", item.id);
  ReadMember(json, "notice_text_jp", item.notice_text_jp);
  ReadMember(json, "notice_text_en", item.notice_text_en);
  ReadMember(json, "notice_text_jp_season7", item.notice_text_jp_season7);
  ReadMember(json, "notice_text_en_season7", item.notice_text_en_season7);
  ReadMember(json, "latest_v", item.latest_v);
  ReadMember(json, "require_v", item.require_v);
  ReadMember(json, "maintenance", item.maintenance);
  ReadMember(json, "mspo_hidden", item.mspo_hidden);
  ReadMember(json, "highrate_integration", item.highrate_integration);
  return item;
}

std::string ConfigFilePath(platform::PlatformKind platform, std::string_view fileServer) {
  // The second server keeps its files at the root under other names, so path and server address
  // must be chosen by the same rule as in ConfigFileUrl. For Android, "aws" gives
  // "android_config.json" on the second server.
  const bool second = fileServer == "aws";
  switch (platform) {
    case platform::PlatformKind::IPhone:
      return second ? "ios_config.json" : "MRX_config_file/ios_config_202109.json";
    case platform::PlatformKind::Android:
      return second ? "android_config.json" : "MRX_config_file/android_config_202109.json";
    case platform::PlatformKind::Other:
      break;
  }
  return "MRX_config_file/ios_config_202109.json";
}

std::string ConfigFileUrl(const BuildSettings& settings, platform::PlatformKind platform, std::string_view fileServer) {
  // Other platforms read the first server's file even when "aws" is chosen.
  const bool second = fileServer == "aws" && platform != platform::PlatformKind::Other;
  return (second ? settings.configFileServerSecondUrl : settings.configFileServerUrl) + "/" +
         ConfigFilePath(platform, fileServer);
}

// Checks the characters itself because strtof would also accept signs, exponents and trailing
// text. For "1.0.2", point is 1 and third is 1, so the first three characters, "1.0", are kept;
// the third part must still be digits. "5." and ".3" are refused because one side is empty.
std::optional<float> ParseAppVersion(std::string_view version) {
  const size_t point = version.find('.');
  if (point == std::string_view::npos) {
    if (!AllDigits(version)) return std::nullopt;
  } else {
    const std::string_view whole = version.substr(0, point);
    std::string_view rest = version.substr(point + 1);
    const size_t third = rest.find('.');
    if (third != std::string_view::npos) {
      if (!AllDigits(rest.substr(third + 1))) return std::nullopt;
      version = version.substr(0, point + 1 + third);
      rest = rest.substr(0, third);
    }
    if (!AllDigits(whole) || !AllDigits(rest)) return std::nullopt;
  }
  // Measured after a third part has been cut off, so only the major and minor text counts towards
  // the limit.
  if (version.size() > 16) return std::nullopt;
  return std::strtof(std::string(version).c_str(), nullptr);
}

// Both comparisons are strict, so an app exactly at a limit passes it. With require_v 5.2 and
// latest_v 5.4, version 5.1 is Required, 5.3 is Suggested and 5.4 is None. A file without these
// members leaves both at 0 and so asks for no update. The required limit must be tested first, or
// an app below both would only get a suggestion.
VersionGate DecideVersionGate(float appVersion, const Item& item) {
  if (appVersion < item.require_v) return VersionGate::Required;
  if (appVersion < item.latest_v) return VersionGate::Suggested;
  return VersionGate::None;
}

std::string_view NoticeLine(MRXLanguage language, std::string_view jp, std::string_view en) {
  return language == MRXLanguage::Japanese ? jp : en;
}

CheckVersionResult ApplyConfigAnswer(const platform::HttpResponse& answer, std::string_view appVersion,
                                     platform::Stores& stores, engine::Log& log) {
  CheckVersionResult result;
  if (!answer.ok()) {
    log.Debug("JsonSetting: " + answer.error);
    return result;
  }
  // The outcome is set ahead of each test, so an early return already carries the reason for
  // stopping.
  result.outcome = CheckOutcome::NotOk;
  if (answer.status != 200) return result;
  result.outcome = CheckOutcome::EmptyBody;
  if (answer.body.empty()) return result;
  const std::optional<Item> item = ParseItem(answer.body);
  if (!item) {
    log.Debug("JsonSetting: the configuration is not a JSON object");
    result.outcome = CheckOutcome::BadJson;
    return result;
  }
  const std::optional<float> version = ParseAppVersion(appVersion);
  if (!version) {
    log.Debug("JsonSetting: the app version " + std::string(appVersion) + " is not a decimal number");
    result.outcome = CheckOutcome::BadVersion;
    return result;
  }
  result.outcome = CheckOutcome::Applied;
  result.item = *item;
  result.gate = DecideVersionGate(*version, *item);
  // Writing starts only after the body and the app version have both been read, so a bad answer
  // cannot leave a mix of old and new results.
  keys::Write(stores, keys::NoticeTextJp, item->notice_text_jp_season7);
  keys::Write(stores, keys::NoticeTextEn, item->notice_text_en_season7);
  keys::Write(stores, keys::RequireUpdate, result.gate == VersionGate::Required ? 1 : 0);
  // The two flags differ for a suggested update: latestversion is false only when the update is
  // required, while latestVersionJsonSetting is true only when no update is offered at all.
  keys::Write(stores, keys::latestversion, result.gate != VersionGate::Required);
  keys::Write(stores, keys::latestVersionJsonSetting, result.gate == VersionGate::None);
  keys::Write(stores, keys::mspohidden, item->mspo_hidden ? 1 : 0);
  stores.obscured->Save();
  return result;
}

JsonSetting& JsonSetting::AddToScene(engine::Runtime& runtime,
                                     std::function<void(const std::string&, const std::string&)> inputNoticeText) {
  auto* setting = runtime.CreateObject(std::string(kObjectName)).AddComponent<JsonSetting>();
  setting->inputNoticeText = std::move(inputNoticeText);
  return *setting;
}

void JsonSetting::CheckVersion() {
  engine::Runtime& rt = runtime();
  platform::HttpClient* http = HttpOf(rt);
  if (!http) return;
  const std::string url =
      ConfigFileUrl(BuildSettingsOf(rt), DeviceOf(rt).platform, QZMrxConfig::Instance(rt).fileServer);
  platform::HttpRequest request = platform::HttpRequest::Get(
      url, {{"Cache-Control", "max-age=0, no-cache, no-store"}, {"Pragma", "no-cache"}});
  // The scene may be gone when the answer comes; then it is dropped.
  http->Send(std::move(request), [this, alive = std::weak_ptr<bool>(alive_)](const platform::HttpResponse& answer) {
    // OnDestroy drops the only shared owner of the flag, so an expired pointer means that `this`
    // must not be touched.
    if (!alive.expired()) Apply(answer);
  });
}

void JsonSetting::Apply(const platform::HttpResponse& answer) {
  engine::Runtime& rt = runtime();
  const CheckVersionResult result = ApplyConfigAnswer(answer, DeviceOf(rt).appVersion, StoresOf(rt), rt.log());
  if (result.outcome != CheckOutcome::Applied) return;
  // Comes before the gate is looked at, so the notice is handed over whether or not an update is
  // due.
  if (inputNoticeText) inputNoticeText(result.item.notice_text_jp_season7, result.item.notice_text_en_season7);
  QZSimpleAlert* alert = simpleAlert ? simpleAlert : QZSimpleAlert::InScene(rt);
  if (result.gate == VersionGate::None) return;
  if (!alert) {
    rt.log().Debug("JsonSetting: no alert in the scene for the update notice");
    return;
  }
  // The alert may outlive this component; the runtime it opens the page through does not.
  const auto openStore = [&rt] { QZCommonAction::Instance(rt).OpenStorePage(); };
  // A required update gets the alert without a close button; a suggested one can be dismissed.
  if (result.gate == VersionGate::Required) {
    alert->Show(kUpdateTextJp, kUpdateTextEn, openStore);
  } else {
    alert->ShowWithCloseButton(kUpdateTextJp, kUpdateTextEn, openStore);
  }
}

void JsonSetting::OpenStorePage() { QZCommonAction::Instance(runtime()).OpenStorePage(); }

}  // namespace zt::core
