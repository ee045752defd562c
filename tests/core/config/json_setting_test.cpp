// The remote configuration: the version gate and what it stores, the notice line per
// language, which file each platform and server choice reads, and that a failed or unusable
// answer changes nothing the last good check stored.
#include "core/config/json_setting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/device_runtime.h"
#include "core/keys/key_access.h"
#include "core/keys/keys.h"
#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "core/ui/qz_simple_alert.h"
#include "device_fixture.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "platform/http.h"
#include "platform/links.h"
#include "scripted_file_server.h"

namespace zt::core {
namespace {

using platform::PlatformKind;

// Checks the configuration at two levels. The first tests call the plain functions with made-up
// answers and, where something is stored, compare the runtime's in-memory stores afterwards. The
// JsonSettingScene tests run the component itself: the file is scripted first, Load then builds
// the runtime and scene, and RunUntilAnswered ticks frames until the answer is in, after which
// stores, notices, alert and opened links are compared. Each phone is a fresh runtime, so nothing
// stored by one case reaches the next.
std::unique_ptr<engine::Runtime> Phone(PlatformKind platform, std::string appVersion) {
  platform::DeviceInfo device = testing::MakeDeviceInfo({.platform = platform});
  device.appVersion = std::move(appVersion);
  auto rt = CreateDeviceRuntime({.name = "T", .inMemoryStores = true, .deviceOverride = device});
  rt->log().SetLevel(engine::LogLevel::Warning);
  return rt;
}

// Leaves error at its default, so the status and body decide what becomes of the answer.
platform::HttpResponse Answer(int status, std::string body) {
  platform::HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// The versions are written with six decimals, so 5.3f becomes 5.300000 and reads back as the same
// float, which the cases with equal versions depend on. extra lands right after latest_v and must
// bring its own leading comma.
std::string Config(float require, float latest, const std::string& extra = "") {
  return R"({"notice_text_jp_season7":"お知らせ","notice_text_en_season7":"News","require_v":)" +
         std::to_string(require) + R"(,"latest_v":)" + std::to_string(latest) + extra + "}";
}

// A snapshot of the stored keys, compared as a whole. The rows below and Read fill it by position,
// so a new or moved field has to be changed in all of them.
struct Stored {
  int requireUpdate;
  bool latestversion;
  bool latestVersionJsonSetting;
  int mspohidden;
  std::string jp;
  bool operator==(const Stored&) const = default;
};

Stored Read(platform::Stores& s) {
  return {keys::Read(s, keys::RequireUpdate), keys::Read(s, keys::latestversion),
          keys::Read(s, keys::latestVersionJsonSetting), keys::Read(s, keys::mspohidden),
          keys::Read(s, keys::NoticeTextJp)};
}

TEST(JsonSetting, TheVersionGateDecidesWhatIsStored) {
  struct Case {
    const char* version;
    float require;
    float latest;
    VersionGate gate;
    Stored stored;
  };
  // Below require is Required, otherwise below latest is Suggested, otherwise None. With 5.2
  // against 5.3/5.2 the app has reached latest, yet require still wins. 1.0.9 counts as 1.0, so
  // against 1.0/1.1 it meets require but not latest and gets Suggested. latestversion is false
  // only for Required, while latestVersionJsonSetting is true only for None.
  const Case cases[] = {
      {"5.3", 5.3f, 5.4f, VersionGate::Suggested, {0, true, false, 0, "お知らせ"}},
      {"5.2", 5.3f, 5.4f, VersionGate::Required, {1, false, false, 0, "お知らせ"}},
      {"5.2", 5.3f, 5.2f, VersionGate::Required, {1, false, false, 0, "お知らせ"}},
      {"5.4", 5.3f, 5.4f, VersionGate::None, {0, true, true, 0, "お知らせ"}},
      {"6", 5.3f, 5.4f, VersionGate::None, {0, true, true, 0, "お知らせ"}},
      {"1.0.0", 1.0f, 1.0f, VersionGate::None, {0, true, true, 0, "お知らせ"}},
      {"1.0.9", 1.0f, 1.1f, VersionGate::Suggested, {0, true, false, 0, "お知らせ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " against " + std::to_string(c.require) + "/" + std::to_string(c.latest));
    auto rt = Phone(PlatformKind::IPhone, c.version);
    const CheckVersionResult r = ApplyConfigAnswer(Answer(200, Config(c.require, c.latest)), c.version, StoresOf(*rt),
                                                   rt->log());
    EXPECT_EQ(r.outcome, CheckOutcome::Applied);
    EXPECT_EQ(r.gate, c.gate);
    EXPECT_EQ(Read(StoresOf(*rt)), c.stored);
  }
}

TEST(JsonSetting, AFailedOrUnusableAnswerChangesNothing) {
  platform::HttpResponse refused;
  refused.error = "Connection";
  struct Case {
    const char* name;
    platform::HttpResponse answer;
    const char* version;
    CheckOutcome outcome;
  };
  // The 304 and 500 rows carry a well-formed body, so the status alone must turn them away. In the
  // last row the answer is good and the app's own version is what cannot be read.
  const Case cases[] = {
      {"network error", refused, "5.3", CheckOutcome::NetworkError},
      {"304", Answer(304, Config(9, 9)), "5.3", CheckOutcome::NotOk},
      {"500", Answer(500, Config(9, 9)), "5.3", CheckOutcome::NotOk},
      {"empty body", Answer(200, ""), "5.3", CheckOutcome::EmptyBody},
      {"not JSON", Answer(200, "<html>"), "5.3", CheckOutcome::BadJson},
      {"JSON but no object", Answer(200, "[5.3]"), "5.3", CheckOutcome::BadJson},
      {"a version that is no number", Answer(200, Config(9, 9)), "5.3beta", CheckOutcome::BadVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rt = Phone(PlatformKind::IPhone, c.version);
    // The first answer is applied for 5.2 rather than c.version, since 5.3beta could not be
    // applied at all. Its mspo_hidden member sets it apart from the 9/9 answers, which for 5.3
    // would also store 1, false, false and the same notice.
    platform::Stores& s = StoresOf(*rt);
    // What an earlier check stored: this device must update.
    ASSERT_EQ(ApplyConfigAnswer(Answer(200, Config(5.3f, 5.4f, R"(,"mspo_hidden":true)")), "5.2", s, rt->log()).outcome,
              CheckOutcome::Applied);
    const Stored before = Read(s);
    EXPECT_EQ(ApplyConfigAnswer(c.answer, c.version, s, rt->log()).outcome, c.outcome);
    EXPECT_EQ(Read(s), before);
  }
}

TEST(JsonSetting, MissingOrMistypedMembersKeepTheirDefaults) {
  // A mistyped member costs only itself: latest_v as a string and mspo_hidden as 1 fall back to 0
  // and false, while id is still read. The whole number 5 is fine for a float member, and the
  // unknown x is ignored.
  const std::optional<Item> item = ParseItem(R"({"latest_v":"5.4","require_v":5,"mspo_hidden":1,"id":2,"x":[]})");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->id, 2);
  EXPECT_EQ(item->latest_v, 0.0f);
  EXPECT_EQ(item->require_v, 5.0f);
  EXPECT_FALSE(item->mspo_hidden);
  EXPECT_EQ(item->notice_text_en_season7, "");
  const std::optional<Item> hidden = ParseItem(R"({"mspo_hidden":true})");
  ASSERT_TRUE(hidden);
  EXPECT_TRUE(hidden->mspo_hidden);
}

TEST(JsonSetting, AppVersionsAreDecimalNumbers) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  // Only the first two parts count, but a third must still be digits: 1.0.2 gives 1.0 and 1.0.x is
  // refused. Since the value is a decimal, 5.10 equals 5.1 and therefore ranks below 5.2. A dot
  // needs digits on both sides.
  const Case cases[] = {{"5.3", 5.3f},     {"10", 10.0f},      {"1.0.2", 1.0f},      {"5.10", 5.1f},
                        {"", std::nullopt}, {"5.", std::nullopt}, {".5", std::nullopt}, {"5,3", std::nullopt},
                        {" 5.3", std::nullopt}, {"1.0.x", std::nullopt}, {"inf", std::nullopt}, {"0x5", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAppVersion(c.text), c.value);
  }
}

TEST(JsonSetting, EachPlatformAndServerChoiceReadsItsFile) {
  BuildSettings settings;
  settings.configFileServerUrl = "http://first";
  settings.configFileServerSecondUrl = "http://second/bucket";
  struct Case {
    PlatformKind platform;
    const char* fileServer;
    const char* url;
  };
  // The second server is read only for exactly "aws" on IPhone or Android. Other stays on the
  // first server's ios file, and "AWS" in capitals counts as the first server too. The two servers
  // also differ in folder and file name, not just in address.
  const Case cases[] = {
      {PlatformKind::IPhone, "sakura", "http://first/MRX_config_file/ios_config_202109.json"},
      {PlatformKind::IPhone, "aws", "http://second/bucket/ios_config.json"},
      {PlatformKind::Android, "sakura", "http://first/MRX_config_file/android_config_202109.json"},
      {PlatformKind::Android, "aws", "http://second/bucket/android_config.json"},
      {PlatformKind::Other, "sakura", "http://first/MRX_config_file/ios_config_202109.json"},
      {PlatformKind::Other, "aws", "http://first/MRX_config_file/ios_config_202109.json"},
      {PlatformKind::Android, "AWS", "http://first/MRX_config_file/android_config_202109.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(ConfigFileUrl(settings, c.platform, c.fileServer), c.url);
  }
}

TEST(JsonSetting, TheNoticeLineIsJapaneseOnlyForAJapaneseInterface) {
  for (MRXLanguage language : {MRXLanguage::English, MRXLanguage::Deutsch, MRXLanguage::Korean, MRXLanguage::Hantai})
    EXPECT_EQ(NoticeLine(language, "お知らせ", "News"), "News");
  EXPECT_EQ(NoticeLine(MRXLanguage::Japanese, "お知らせ", "News"), "お知らせ");
}

// The title scene's part: a JsonSetting and the shared alert, over a scripted file server.
class JsonSettingScene : public ::testing::Test {
 protected:
  // The settings and services go in before the scene is loaded, so the JsonSetting finds them from
  // its first frame on.
  void Load(PlatformKind platform, const std::string& version) {
    rt_ = Phone(platform, version);
    BuildSettings settings;
    settings.configFileServerUrl = files_.base();
    SetBuildSettings(*rt_, settings);
    rt_->services().Set(std::make_shared<platform::HttpClient>());
    auto links = std::make_shared<platform::RecordingLinks>();
    // The runtime's services own the object once Load returns, so links_ is valid only as long as
    // rt_ keeps it. It holds the concrete type because opened() is read through it.
    links_ = links.get();
    rt_->services().Set<platform::Links>(links);
    rt_->RegisterScene("TitleScene", [this](engine::Runtime& r) {
      engine::GameObject& panel = r.CreateObject("SimpleAlert");
      engine::GameObject& title = r.CreateObject("Title", &panel.transform());
      engine::GameObject& close = r.CreateObject("Close", &panel.transform());
      panel.AddComponent<QZPopUp>();
      auto* alert = panel.AddComponent<QZSimpleAlert>();
      alert->titleText = title.AddComponent<engine::Label>();
      alert->backPanel = panel.AddComponent<engine::Button>();
      alert->closeButton = close.weak();
      setting_ = r.CreateObject("JsonSetting").AddComponent<JsonSetting>();
      // Joins both texts into one entry, so a single comparison checks their order and how often
      // the callback ran.
      setting_->inputNoticeText = [this](const std::string& jp, const std::string& en) { notices_.push_back(jp + "|" + en); };
    });
    ASSERT_TRUE(rt_->LoadSceneNow("TitleScene"));
  }
  // Runs frames until the file was asked for and its answer handled (or two seconds passed).
  void RunUntilAnswered() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      rt_->Tick(0.02f);
      // Both halves are needed: pending() is also 0 before the request goes out, and the server
      // has seen the request before its answer is handled. Reaching the deadline is no failure
      // here; the checks that follow have to notice.
      if (!files_.asked().empty() && rt_->services().Require<platform::HttpClient>().pending() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rt_->Tick(0.02f);
  }
  QZSimpleAlert& alert() { return *rt_->Find("SimpleAlert")->GetComponent<QZSimpleAlert>(); }

  // Declared before rt_ and so destroyed after it, which keeps the server up while the runtime and
  // its HttpClient are torn down.
  testing::ScriptedFileServer files_;
  std::unique_ptr<engine::Runtime> rt_;
  JsonSetting* setting_ = nullptr;
  platform::RecordingLinks* links_ = nullptr;
  std::vector<std::string> notices_;
};

TEST_F(JsonSettingScene, ARequiredUpdateStoresTheGateAndShowsTheAlertWithoutClose) {
  files_.Set("/MRX_config_file/android_config_202109.json", 200, Config(5.3f, 5.4f));
  Load(PlatformKind::Android, "5.2");
  RunUntilAnswered();
  ASSERT_EQ(files_.askedPaths(), std::vector<std::string>{"/MRX_config_file/android_config_202109.json"});
  // The file's address is the same at every check, so these headers keep a cache from answering
  // with an older configuration.
  const httplib::Headers headers = files_.asked()[0].headers;
  EXPECT_EQ(headers.find("Cache-Control")->second, "max-age=0, no-cache, no-store");
  EXPECT_EQ(headers.find("Pragma")->second, "no-cache");
  EXPECT_EQ(keys::Read(StoresOf(*rt_), keys::RequireUpdate), 1);
  EXPECT_EQ(notices_, std::vector<std::string>{"お知らせ|News"});
  EXPECT_EQ(alert().titleText->text, JsonSetting::kUpdateTextEn);
  // Close is inactive now, so it has to be looked up with the call that includes inactive objects.
  EXPECT_FALSE(rt_->FindIncludingInactive("Close")->activeSelf());
  alert().OkButtonPressed();
  // Load changes only the file server's address, so a default BuildSettings still holds the
  // expected store link.
  EXPECT_EQ(links_->opened(), std::vector<std::string>{BuildSettings{}.playStoreUrl});
}

TEST_F(JsonSettingScene, ASuggestedUpdateCanBeDismissed) {
  files_.Set("/MRX_config_file/ios_config_202109.json", 200, Config(5.3f, 5.4f));
  Load(PlatformKind::IPhone, "5.3");
  RunUntilAnswered();
  // 5.3 equals require and is not below it, so no update is forced, but it is below 5.4. The alert
  // text is the same as for a forced update, and only the active Close tells them apart.
  EXPECT_EQ(keys::Read(StoresOf(*rt_), keys::RequireUpdate), 0);
  EXPECT_FALSE(keys::Read(StoresOf(*rt_), keys::latestVersionJsonSetting));
  EXPECT_EQ(alert().titleText->text, JsonSetting::kUpdateTextEn);
  EXPECT_TRUE(rt_->FindIncludingInactive("Close")->activeSelf());
}

TEST_F(JsonSettingScene, AnUnreachableServerLeavesTheStoresAndShowsNothing) {
  files_.Set("/MRX_config_file/ios_config_202109.json", 500, Config(9, 9));
  Load(PlatformKind::IPhone, "5.3");
  keys::Write(StoresOf(*rt_), keys::RequireUpdate, 1);
  RunUntilAnswered();
  // Shows that the request really went out; the checks below would also hold if nothing had been
  // asked.
  EXPECT_EQ(files_.asked().size(), 1u);
  EXPECT_EQ(keys::Read(StoresOf(*rt_), keys::RequireUpdate), 1);
  // The stored 1 cannot show by itself that the body was ignored, because 9/9 applied to 5.3 would
  // store 1 as well. The missing notice and the empty alert show it.
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(alert().titleText->text, "");
}

}  // namespace
}  // namespace zt::core
