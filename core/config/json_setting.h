// The remote configuration read each time the title scene loads: the notice line, the
// required and the latest app version (the version gate) and the partner-button switch.
// The file is fetched through the HTTP adapter; a failed fetch leaves the stored results
// of the last successful check in force.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/localisation/mrx_language.h"
#include "engine/component.h"
#include "platform/device.h"

namespace zt::platform {
struct HttpResponse;
struct Stores;
}  // namespace zt::platform

namespace zt::engine {
class Log;
class Runtime;
}

namespace zt::core {

class QZSimpleAlert;
struct BuildSettings;

// The configuration file's members; one that is missing (or of another type) keeps its default.
struct Item {
  int id = 0;
  std::string notice_text_jp;
  std::string notice_text_en;
  std::string notice_text_jp_season7;
  std::string notice_text_en_season7;
  float latest_v = 0.0f;
  float require_v = 0.0f;
  bool maintenance = false;
  bool mspo_hidden = false;
  bool highrate_integration = false;
};

// nullopt when the body is not a JSON object.
std::optional<Item> ParseItem(std::string_view body);

// The file's path on its server: "aws" picks the second server's name for the platform.
std::string ConfigFilePath(platform::PlatformKind platform, std::string_view fileServer);
std::string ConfigFileUrl(const BuildSettings& settings, platform::PlatformKind platform, std::string_view fileServer);

// The app's version as a number: "5.3"; of a three-part version such as "1.0.2" the first
// two parts ("1.0"), since the gate compares major and minor only. nullopt otherwise.
std::optional<float> ParseAppVersion(std::string_view version);

enum class VersionGate { None, Suggested, Required };
VersionGate DecideVersionGate(float appVersion, const Item& item);

// The Japanese notice for a Japanese interface, the English one for every other.
std::string_view NoticeLine(MRXLanguage language, std::string_view jp, std::string_view en);

enum class CheckOutcome { NetworkError, NotOk, EmptyBody, BadJson, BadVersion, Applied };
struct CheckVersionResult {
  CheckOutcome outcome = CheckOutcome::NetworkError;
  VersionGate gate = VersionGate::None;
  Item item;
};

// Reads an answer and, when it is a usable file, stores its results ("NoticeTextJp",
// "NoticeTextEn", "RequireUpdate", "latestversion", "latestVersionJsonSetting",
// "mspohidden"); any other answer changes nothing.
CheckVersionResult ApplyConfigAnswer(const platform::HttpResponse& answer, std::string_view appVersion,
                                     platform::Stores& stores, engine::Log& log);

class JsonSetting final : public engine::Component {
 public:
  static constexpr std::string_view kUpdateTextJp = "お手数おかけしますが最新版へのアップデートをお願いいたします";
  static constexpr std::string_view kUpdateTextEn = "Please update to the latest version.";

  static constexpr std::string_view kObjectName = "JsonSetting";

  // The title's one call: an object "JsonSetting" in the active scene whose check starts
  // with the scene. `inputNoticeText` is the title controller's InputNoticeText.
  static JsonSetting& AddToScene(engine::Runtime& runtime,
                                 std::function<void(const std::string&, const std::string&)> inputNoticeText = {});

  QZSimpleAlert* simpleAlert = nullptr;  // the scene's alert when not set
  // The title controller's InputNoticeText(jptext, entext).
  std::function<void(const std::string&, const std::string&)> inputNoticeText;

  void Start() override { CheckVersion(); }
  // Fetches the file; the answer is applied when the HTTP adapter delivers it.
  void CheckVersion();
  void OpenStorePage();
  void OnDestroy() override { alive_.reset(); }

 private:
  void Apply(const platform::HttpResponse& answer);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zt::core
