// Device transfer against the real `ziptumble-server` processes (backend, time, reports) on
// free ports, with the phones' stores on disk: a save moves once, a second restore of it
// fails, an account moved lately cannot move again within 30 days, and a backup older than
// 2 hours of the server's clock (moved on through the backend's clock-offset file) is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "backend/playfab_manager.h"
#include "backup/back_up_aciton_manager.h"
#include "core/config/build_settings.h"
#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "platform/http.h"
#include "platform/network_time.h"
#include "platform/test_support/temp_dir.h"
#include "server/files/service_process.h"
#include "title/title_manager.h"

namespace zt::e2e {
namespace {

namespace keys = core::keys;

// "127.0.0.1:PORT" of a service's "listening on" line.
std::string HostPort(const std::string& url) { return url.substr(url.find("127.0.0.1")); }

class BackupTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    offsetFile_ = dir_.path() / "clock-offset";
    SetServerClock(0);
    const std::string data = (dir_.path() / "data").string();
    // The operator opens transfers in the title data, which every login reads.
    std::filesystem::create_directories(data);
    std::ofstream(std::filesystem::path(data) / "title-data.json") << R"({"dataTranferEnable":"true"})";
    backend_ = test::StartService(dir_.path(), "backend", {"--data", data, "--clock-offset-file", offsetFile_.string()});
    time_ = test::StartService(dir_.path(), "time", {});
    reports_ = test::StartService(dir_.path(), "reports", {"--data", data});
    ASSERT_FALSE(backend_.url.empty()) << backend_.process->Stderr();
    ASSERT_FALSE(time_.url.empty()) << time_.process->Stderr();
    ASSERT_FALSE(reports_.url.empty()) << reports_.process->Stderr();
  }

  // What the version check (not run here) stores for an app that is the latest.
  static void LatestVersion(engine::Runtime& rt) { keys::Write(core::StoresOf(rt), keys::latestVersionJsonSetting, true); }

  void SetServerClock(int64_t offsetSeconds) { std::ofstream(offsetFile_) << offsetSeconds << "\n"; }

  // A phone on its own profile directory, at the title, logged in.
  std::unique_ptr<engine::Runtime> Phone(const std::string& name, uint64_t seed) {
    auto rt = core::CreateDeviceRuntime({.name = name, .profileDir = dir_.path() / name, .seed = seed});
    rt->log().SetLevel(engine::LogLevel::Warning);
    core::BuildSettings settings = core::BuildSettingsOf(*rt);
    settings.backendUrl = backend_.url;
    settings.reportServerUrl = reports_.url;
    settings.timeServers = {HostPort(time_.url)};
    core::SetBuildSettings(*rt, std::move(settings));
    LatestVersion(*rt);
    title::RegisterTitleScene(*rt);
    rt->LoadSceneNow("TitleScene");
    EXPECT_TRUE(Settle(*rt));
    EXPECT_TRUE(backend::PlayfabManager::Instance(*rt).successLogin) << name << " did not log in";
    return rt;
  }

  static bool Settle(engine::Runtime& rt) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int frame = 0;; ++frame) {
      rt.Tick(1.0f / 60.0f);
      const auto* time = rt.services().Get<platform::NetworkTimeClient>();
      if (frame >= 3 && rt.services().Require<platform::HttpClient>().pending() == 0 && (!time || time->pending() == 0))
        return true;
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  static void Wait(engine::Runtime& rt, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) rt.Tick(1.0f / 60.0f);
    EXPECT_TRUE(Settle(rt));
  }
  static void Click(engine::Runtime& rt, const char* name) {
    engine::GameObject* go = rt.Find(name);
    ASSERT_NE(go, nullptr) << name;
    ASSERT_TRUE(go->GetComponent<engine::Button>()->Click());
    ASSERT_TRUE(Settle(rt));
  }
  // The id and password the old phone shows after its backup.
  static std::pair<std::string, std::string> BackUp(engine::Runtime& old) {
    backup::OpenBackUpPanel(old);
    Click(old, "BackUpButton");
    Click(old, "BackUpIntroNextButton");
    Click(old, "BackUpConfirmButton");
    EXPECT_TRUE(keys::Read(core::StoresOf(old), keys::WaitingBackUp));
    return {keys::Read(core::StoresOf(old), keys::myplayfabid_s), keys::Read(core::StoresOf(old), keys::backuppass)};
  }
  // The alert a restore ends with, "" when it restored.
  static std::string Restore(engine::Runtime& phone, const std::pair<std::string, std::string>& shown) {
    backup::OpenBackUpPanel(phone);
    Click(phone, "BackUpRestoreButton");
    phone.Find("BackUpIdField")->GetComponent<engine::InputField>()->SetTextFromUser(shown.first);
    phone.Find("BackUpPassField")->GetComponent<engine::InputField>()->SetTextFromUser(shown.second);
    Click(phone, "BackUpFukugenButton");
    core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(phone);
    alert->OkButtonPressed();  // "restore?" yes
    EXPECT_TRUE(Settle(phone));
    // An alert still open (its dimming background shows) is the refusal.
    if (alert->popUp->backgroundPanel.lock()->activeSelf()) {
      const std::string text = alert->titleText->text;
      alert->OkButtonPressed();
      return text;
    }
    return "";
  }

  testing::TempDir dir_;
  std::filesystem::path offsetFile_;
  test::StartedService backend_, time_, reports_;
};

TEST_F(BackupTransfer, ASaveMovesOnceNotAgainWithin30DaysAndNotAfter2Hours) {
  auto oldPhone = Phone("old", 101);
  platform::Stores& oldStores = core::StoresOf(*oldPhone);
  keys::Write(oldStores, keys::coin_count, 4321);
  keys::Write(oldStores, keys::RecordKey(keys::WinCount, keys::Season7Scope()), 57);
  keys::Write(oldStores, keys::RecordKey(keys::Rating, keys::EventScope("dinosaur")), 1688);
  const std::string oldPlayer = backend::PlayfabManager::Instance(*oldPhone).myplayfabid;
  const auto shown = BackUp(*oldPhone);

  auto newPhone = Phone("new", 202);
  EXPECT_EQ(Restore(*newPhone, shown), "");
  Wait(*newPhone, backup::BackUpAcitonManager::kReloadAfterRestoreSeconds + 0.1f);
  platform::Stores& newStores = core::StoresOf(*newPhone);
  EXPECT_EQ(keys::Read(newStores, keys::coin_count), 4321);
  EXPECT_EQ(keys::Read(newStores, keys::RecordKey(keys::WinCount, keys::Season7Scope())), 57);
  EXPECT_EQ(keys::Read(newStores, keys::RecordKey(keys::Rating, keys::EventScope("dinosaur"))), 1688);
  EXPECT_EQ(backend::PlayfabManager::Instance(*newPhone).myplayfabid, oldPlayer) << "the new phone plays as the old account";
  EXPECT_FALSE(keys::Read(newStores, keys::DoFinishHikitsugiAction)) << "and completed the hand-over";
  EXPECT_TRUE(keys::Read(newStores, keys::dataTranferEnable)) << "the login read the title data into the wiped stores";
  LatestVersion(*newPhone);

  auto third = Phone("third", 303);
  EXPECT_EQ(Restore(*third, shown), "Error.") << "a backup is taken over once";

  // The account that just moved backs up again from its new phone: too soon to move on.
  const auto again = BackUp(*newPhone);
  EXPECT_EQ(Restore(*third, again), "The required time has not elapsed since the last time.");
  EXPECT_EQ(keys::Read(core::StoresOf(*third), keys::coin_count), 100) << "the refused phone kept its own save";

  auto fourth = Phone("fourth", 404);
  const auto late = BackUp(*fourth);
  SetServerClock(2 * 3600);
  EXPECT_EQ(Restore(*third, late), "Error: Expired data.");
  EXPECT_EQ(keys::Read(core::StoresOf(*third), keys::coin_count), 100);
}

}  // namespace
}  // namespace zt::e2e
