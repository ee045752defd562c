// The command line of `ziptumble-server reports`: serve, or list what was stored.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/service_options.h"
#include "server/reports/report_server.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

inline constexpr uint16_t kDefaultReportsPort = 8081;

extern const char* const kReportsUsage;

struct ReportsCommand {
  bool help = false;
  bool list = false;
  ServiceOptions service;
  unsigned postsPerMinute = 60;
  unsigned maxBodyKb = 64;
};

using ReportsParse = ParsedCommand<ReportsCommand>;

// The arguments after "reports".
ReportsParse ParseReportsOptions(const std::vector<std::string_view>& args);

// The server's options for the command; `ziptumble-server all` starts its ReportServer so.
ReportServerOptions ReportServerOptionsFor(const ReportsCommand& command);

// Serves until SIGINT or SIGTERM, or with --list writes one line per report to `out` (a
// match log followed by its timeline);
// 0 on success, 1 when the store or the port cannot be opened.
int RunReports(const ReportsCommand& command, engine::Log& log, std::FILE* out);

}  // namespace zt::server
