// The report server in process on a free port, with a phone whose reports go to it, and a
// way to run the phone until its posts have been stored.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/config/build_settings.h"
#include "e2e/child_process.h"
#include "engine/log.h"
#include "platform/test_support/temp_dir.h"
#include "server/reports/report_server.h"
#include "tests/server/reports/in_process_report_server.h"
#include "tests/economy/economy_device.h"

namespace zt::economy::testing {

class ReportServerFixture {
 public:
  bool started() const { return server_.started(); }

  // Points the phone's report address at this server.
  void Use(engine::Runtime& rt) const {
    core::BuildSettings settings = core::BuildSettingsOf(rt);
    settings.reportServerUrl = server_.url();
    core::SetBuildSettings(rt, settings);
  }

  std::vector<server::StoredReport> Stored() const { return server_.Stored(); }

  // What `ziptumble-server reports --list` prints for the stored reports, beside the running
  // server: one line a report.
  std::string Listing() const {
    e2e::ChildProcess list(ZT_SERVER_BINARY, {"reports", "--list", "--data", (dir_.path() / "data").string()},
                           dir_.path(), "list");
    list.Wait(std::chrono::steady_clock::now() + std::chrono::seconds(10));
    return list.Stdout();
  }

  // Runs frames of the phone until `count` reports are stored, for at most `seconds` of real time.
  std::vector<server::StoredReport> RunUntilStored(engine::Runtime& rt, size_t count, double seconds = 10.0) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<server::StoredReport> all;
    while (std::chrono::steady_clock::now() < end) {
      rt.Advance(0.1f, 0.05f);
      all = Stored();
      if (all.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return all;
  }

  // A report's value of field `name` ("" when absent).
  static std::string Field(const server::StoredReport& r, std::string_view name) {
    for (const auto& [k, v] : r.fields)
      if (k == name) return v;
    return {};
  }
  static std::vector<std::string> FieldNames(const server::StoredReport& r) {
    std::vector<std::string> names;
    for (const auto& field : r.fields) names.push_back(field.first);
    return names;
  }

 private:
  zt::testing::TempDir dir_;
  test::InProcessReportServer server_{dir_.path() / "data"};
};

}  // namespace zt::economy::testing
