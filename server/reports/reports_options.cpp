/*
 * Turns the arguments into a ReportsCommand and then carries it out in one of two ways. RunReports
 * either prints the stored reports through a store opened read-only and ends, or converts the
 * command to server options and serves until a stop signal. A parse problem comes back as text in
 * place of a command, and the later functions rely on that: they check no ranges again.
 */
#include "server/reports/reports_options.h"

#include "engine/log.h"
#include "server/reports/match_log_timeline.h"
#include "server/reports/report_server.h"

namespace zt::server {

// The ranges and defaults quoted here are plain text, so a change to the limits in
// ParseReportsOptions or to the defaults in the header has to be repeated by hand.
const char* const kReportsUsage =
    "usage: ziptumble-server reports --data DIR [--host 127.0.0.1] [--port N]\n"
    "                                [--posts-per-minute N] [--max-body-kb KB]\n"
    "                                [--tls-cert FILE --tls-key FILE] [--trusted-proxy LIST [--proxy-protocol]]\n"
    "                                [--max-connections N] [--max-connections-per-address N]\n"
    "       ziptumble-server reports --list --data DIR\n"
    "  stores the game's form posts under /top/ in DIR/reports.sqlite3 (default port 8081)\n"
    "  --posts-per-minute N  posts an address may send a minute, 1 to 100000 (default 60)\n"
    "  --max-body-kb KB      longest body taken, 1 to 1024 (default 64)\n"
    "  --list                print the stored reports, one a line: time, path, fields;\n"
    "                        a match log is followed by its timeline, indented\n";

ReportsParse ParseReportsOptions(const std::vector<std::string_view>& args) {
  ReportsCommand c;
  // An empty string means success, here and in the handler below. A rejected value leaves `into`
  // at its default: 2000 for --max-body-kb gives "--max-body-kb 2000: expected 1 to 1024".
  const auto number = [](std::string_view flag, std::string_view value, unsigned max, unsigned& into) {
    const std::optional<unsigned> n = ParseDecimal(value, 1, max);
    if (!n) return std::string(flag) + " " + std::string(value) + ": expected 1 to " + std::to_string(max);
    into = *n;
    return std::string();
  };
  const std::string error =
      ParseServiceArgs(args, {"--list", kHttpSwitches[0]}, c.service, c.help, [&](std::string_view flag, std::string_view value) {
        // An empty optional passes the flag on to the tests below; a set one ends the search, even
        // when it holds an error text.
        if (auto http = HttpFlag(flag, value, c.service.http)) return *http;
        if (flag == "--list") {
          c.list = true;
          return std::string();
        }
        if (flag == "--posts-per-minute") return number(flag, value, 100000, c.postsPerMinute);
        if (flag == "--max-body-kb") return number(flag, value, 1024, c.maxBodyKb);
        return "unknown option " + std::string(flag) + " for reports";
      });
  if (!error.empty()) return {std::nullopt, error};
  if (!c.help && c.service.data.empty()) return {std::nullopt, "reports needs --data DIR"};
  if (std::string why = CheckHttpOptions(c.service.http); !why.empty()) return {std::nullopt, why};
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
  // ForEach runs only if Open succeeded, and both report through the same `error`. Lines are
  // printed during the walk, so a failure midway can follow output already written.
  if (!store.Open(file, true, error) ||
      !store.ForEach(
          [out](const StoredReport& r) {
            std::fprintf(out, "%s\n", ReportLine(r).c_str());
            for (const std::string& line : MatchLogTimeline(r)) std::fprintf(out, "%s\n", line.c_str());
          },
          error)) {
    log.Error("reports: cannot read " + file.string() + ": " + error);
    return 1;
  }
  return 0;
}

}  // namespace

ReportServerOptions ReportServerOptionsFor(const ReportsCommand& command) {
  ReportServerOptions options;
  options.host = command.service.host;
  options.port = command.service.port.value_or(kDefaultReportsPort);
  options.data = command.service.data;
  // Widened before multiplying; the default 64 becomes 65536 bytes.
  options.maxBodyBytes = static_cast<size_t>(command.maxBodyKb) * 1024;
  options.postsPerMinute = command.postsPerMinute;
  options.http = command.service.http;
  return options;
}

int RunReports(const ReportsCommand& command, engine::Log& log, std::FILE* out) {
  if (command.list) return ListReports(command, log, out);
  // Comes before the server is built and started, so the signals are already blocked when
  // WaitForStopSignal begins to wait.
  BlockStopSignals();
  ReportServer server(log, ReportServerOptionsFor(command));
  if (!server.Start()) return 1;
  WaitForStopSignal(log, "reports");
  server.Stop();
  return 0;
}

}  // namespace zt::server
