// `ziptumble-server reports`: the game's own report server. It takes the form posts under
// "/top/..." that the game sends and the two player forms under "/forms/..." (each known
// path, nothing else), bounds their size and rate per address, and stores each in the
// report store with the time it arrived.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "server/http/http_server.h"
#include "server/reports/rate_limiter.h"
#include "server/reports/report_body.h"
#include "server/reports/report_store.h"

namespace zt::server {

// The game's own paths, then the two web forms that the report server stands in for on the
// local stack (their answer is a fixed "ok": a submission is never echoed back).
inline constexpr std::array<std::string_view, 8> kReportPaths = {
    "/top/registergameinfo",          "/top/register2",           "/top/register_userdata_tmp_record",
    "/top/gacharesult_register",      "/top/bluegemtrade_register", "/top/simplereport_register",
    "/forms/opponent-report",         "/forms/request",
};

struct ReportServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 8081;  // 0: a free port
  std::filesystem::path data;  // holds reports.sqlite3
  size_t maxBodyBytes = 64 * 1024;
  double postsPerMinute = 60;  // per address, after a burst of as many
  ReportBodyLimits body;
  HttpOptions http;  // TLS, trusted balancers, connection caps
};

class ReportServer {
 public:
  ReportServer(engine::Log& log, ReportServerOptions options);
  bool Start();
  void Stop() { http_.Stop(); }
  uint16_t port() const { return http_.port(); }

 private:
  void Receive(const HttpRequest& req, HttpResponse& res);

  engine::Log& log_;
  ReportServerOptions options_;
  ReportStore store_;
  RateLimiter limiter_;
  HttpServer http_;
};

// The database file of a data directory.
std::filesystem::path ReportDatabase(const std::filesystem::path& data);

// One listing line: time, path, then name="value" per field, with quotes, backslashes and
// control characters escaped so that a line is one line and a terminal runs nothing.
std::string ReportLine(const StoredReport& report);
// Appends `text` escaped as ReportLine escapes every value.
void AppendEscaped(std::string_view text, std::string& out);

}  // namespace zt::server
