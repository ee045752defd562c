// Phones against the real backend and report services on free loopback ports: each phone a
// device runtime with its profile, its log captured, its backend and report server set, and
// the frames it takes until every HTTP answer has arrived.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/playfab_manager.h"
#include "core/config/build_settings.h"
#include "core/device_runtime.h"
#include "engine/log.h"
#include "platform/http.h"
#include "platform/test_support/temp_dir.h"
#include "server/backend/backend_fixture.h"
#include "server/reports/report_server.h"
#include "tests/server/reports/in_process_report_server.h"

namespace zt::backend {

class BackendPhoneTest : public ::testing::Test {
 protected:
  // A phone on `profile` whose backend is `url`, with a capture of its log.
  std::unique_ptr<engine::Runtime> Phone(const std::filesystem::path& profile, const std::string& url,
                                         const std::string& deviceKind = {}) {
    core::DeviceRuntimeOptions options;
    options.name = "A";
    options.profileDir = profile;
    options.deviceKind = deviceKind;
    // Each phone draws its own identifiers, as installations do.
    options.seed = 0x5eed0000ULL + captures_.size();
    auto rt = core::CreateDeviceRuntime(options);
    core::BuildSettings settings = core::BuildSettingsOf(*rt);
    settings.backendUrl = url;
    if (reports_.started()) settings.reportServerUrl = reports_.url();
    core::SetBuildSettings(*rt, std::move(settings));
    captures_.push_back(std::make_unique<engine::LogCapture>(rt->log()));
    return rt;
  }
  std::string BackendUrl() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
  // A port that was free a moment ago: nothing answers there.
  static std::string ClosedUrl() {
    test::BackendFixture gone;
    return gone.ok() ? "http://127.0.0.1:" + std::to_string(gone.port()) : "http://127.0.0.1:1";
  }

  // Frames until every HTTP answer (and what it sent in turn) has arrived; false after 10 s.
  // The first frames let a scene that was just loaded start and send.
  static bool Settle(engine::Runtime& rt) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int frame = 0;; ++frame) {
      rt.Tick(1.0f / 60.0f);
      if (frame >= 3 && rt.services().Require<platform::HttpClient>().pending() == 0) return true;
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  static PlayfabManager& LoggedIn(engine::Runtime& rt) {
    PlayfabManager& playfab = PlayfabManager::Instance(rt);
    playfab.LoginPlayfab();
    EXPECT_TRUE(Settle(rt));
    return playfab;
  }
  bool AnyLogHolds(std::string_view fragment) const {
    for (const auto& capture : captures_)
      if (capture->Contains(fragment)) return true;
    return server_.log().Contains(fragment);
  }
  void WriteTitleData(const std::string& json) {
    std::ofstream(server::BackendService::TitleDataPath(server_.dataDir())) << json;
  }
  // Every report the report server stored, oldest first.
  std::vector<server::StoredReport> Reports() const {
    std::string error;
    std::vector<server::StoredReport> all = reports_.Stored(&error);
    EXPECT_TRUE(error.empty()) << error;
    return all;
  }

  test::BackendFixture server_;
  testing::TempDir dir_;
  test::InProcessReportServer reports_{dir_.path() / "reports"};
  std::vector<std::unique_ptr<engine::LogCapture>> captures_;
};

// What the backend holds for the account of `customId`, read with a session of its own.
inline nlohmann::json AccountData(test::BackendFixture& server, const std::string& customId) {
  return server.Get("/v1/user-data", server.NewSession(customId)).body["data"];
}

}  // namespace zt::backend
