#include "server/reports/reports_options.h"

#include "engine/log.h"
#include "server/reports/report_server.h"

namespace zt::server {

const char* const kReportsUsage =
    "usage: ziptumble-server reports --data DIR [--host 127.0.0.1] [--port N]\n"
    "                                [--posts-per-minute N] [--max-body-kb KB]\n"
    "       ziptumble-server reports --list --data DIR\n"
    "  stores the game's form posts under /top/ in DIR/reports.sqlite3 (default port 8081)\n"
    "  --posts-per-minute N  posts an address may send a minute, 1 to 100000 (default 60)\n"
    "  --max-body-kb KB      longest body taken, 1 to 1024 (default 64)\n"
    "  --list                print the stored reports, one a line: time, path, fields\n";

ReportsParse ParseReportsOptions(const std::vector<std::string_view>& args) {
  ReportsCommand c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    if (flag == "--help" || flag == "-h") {
      c.help = true;
      continue;
    }
    if (flag == "--list") {
      c.list = true;
      continue;
    }
    if (i + 1 >= args.size()) return {std::nullopt, std::string(flag) + " needs a value"};
    const std::string_view value = args[++i];
    std::string error;
    switch (ParseServiceFlag(flag, value, c.service, error)) {
      case FlagResult::Taken:
        continue;
      case FlagResult::Bad:
        return {std::nullopt, error};
      case FlagResult::NotMine:
        break;
    }
    if (flag == "--posts-per-minute") {
      const std::optional<unsigned> n = ParseDecimal(value, 1, 100000);
      if (!n) return {std::nullopt, "--posts-per-minute " + std::string(value) + ": expected 1 to 100000"};
      c.postsPerMinute = *n;
    } else if (flag == "--max-body-kb") {
      const std::optional<unsigned> n = ParseDecimal(value, 1, 1024);
      if (!n) return {std::nullopt, "--max-body-kb " + std::string(value) + ": expected 1 to 1024"};
      c.maxBodyKb = *n;
    } else {
      return {std::nullopt, "unknown option " + std::string(flag) + " for reports"};
    }
  }
  if (!c.help && c.service.data.empty()) return {std::nullopt, "reports needs --data DIR"};
  return {c, {}};
}

namespace {

int ListReports(const ReportsCommand& command, engine::Log& log, std::FILE* out) {
  const std::filesystem::path file = ReportDatabase(command.service.data);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    log.Info("reports: no reports stored in " + command.service.data.string());
    return 0;
  }
  ReportStore store;
  std::string error;
  if (!store.Open(file, true, error) ||
      !store.ForEach([out](const StoredReport& r) { std::fprintf(out, "%s\n", ReportLine(r).c_str()); }, error)) {
    log.Error("reports: cannot read " + file.string() + ": " + error);
    return 1;
  }
  return 0;
}

}  // namespace

int RunReports(const ReportsCommand& command, engine::Log& log, std::FILE* out) {
  if (command.list) return ListReports(command, log, out);
  BlockStopSignals();
  ReportServerOptions options;
  options.host = command.service.host;
  options.port = command.service.port.value_or(kDefaultReportsPort);
  options.data = command.service.data;
  options.maxBodyBytes = static_cast<size_t>(command.maxBodyKb) * 1024;
  options.postsPerMinute = command.postsPerMinute;
  ReportServer server(log, options);
  if (!server.Start()) return 1;
  WaitForStopSignal(log, "reports");
  server.Stop();
  return 0;
}

}  // namespace zt::server
