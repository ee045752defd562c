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
#include "backup/transfer_steps.h"

namespace zt::e2e {
namespace {

namespace keys = core::keys;
using test::Settle;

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
  const auto shown = test::BackUpThroughThePanel(*oldPhone);

  auto newPhone = Phone("new", 202);
  EXPECT_EQ(test::RestoreThroughThePanel(*newPhone, shown.first, shown.second), "");
  test::Wait(*newPhone, backup::BackUpAcitonManager::kReloadAfterRestoreSeconds + 0.1f);
  platform::Stores& newStores = core::StoresOf(*newPhone);
  EXPECT_EQ(keys::Read(newStores, keys::coin_count), 4321);
  EXPECT_EQ(keys::Read(newStores, keys::RecordKey(keys::WinCount, keys::Season7Scope())), 57);
  EXPECT_EQ(keys::Read(newStores, keys::RecordKey(keys::Rating, keys::EventScope("dinosaur"))), 1688);
  EXPECT_EQ(backend::PlayfabManager::Instance(*newPhone).myplayfabid, oldPlayer) << "the new phone plays as the old account";
  EXPECT_FALSE(keys::Read(newStores, keys::DoFinishHikitsugiAction)) << "and completed the hand-over";
  EXPECT_TRUE(keys::Read(newStores, keys::dataTranferEnable)) << "the login read the title data into the wiped stores";
  LatestVersion(*newPhone);

  auto third = Phone("third", 303);
  EXPECT_EQ(test::RestoreThroughThePanel(*third, shown.first, shown.second), "Error.") << "a backup is taken over once";

  // The account that just moved backs up again from its new phone: too soon to move on.
  const auto again = test::BackUpThroughThePanel(*newPhone);
  EXPECT_EQ(test::RestoreThroughThePanel(*third, again.first, again.second), "The required time has not elapsed since the last time.");
  EXPECT_EQ(keys::Read(core::StoresOf(*third), keys::coin_count), 100) << "the refused phone kept its own save";

  auto fourth = Phone("fourth", 404);
  const auto late = test::BackUpThroughThePanel(*fourth);
  SetServerClock(2 * 3600);
  EXPECT_EQ(test::RestoreThroughThePanel(*third, late.first, late.second), "Error: Expired data.");
  EXPECT_EQ(keys::Read(core::StoresOf(*third), keys::coin_count), 100);
}

}  // namespace
}  // namespace zt::e2e
