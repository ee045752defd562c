/*
 * Turns the arguments after "time" into a TimeCommand, then runs the server that command describes
 * until a signal ends it. Parsing touches no file: the offset file is first read in RunTime, and
 * its text passes through the same ParseOffsetSeconds as the --offset flag, so both obey one
 * limit. RunTime blocks its signals before it starts the server and then takes them one by one
 * with sigwait, so reloads and shutdown run as ordinary code on the calling thread.
 */
#include "server/time/time_options.h"

#include <signal.h>

#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "server/time/time_server.h"

namespace zt::server {
namespace {

// Years are counted as 366 days, which gives 3,162,240,000 seconds. That is past the range of a
// 32-bit int, so the product starts from an int64_t.
constexpr int64_t kMaxOffsetSeconds = int64_t{100} * 366 * 24 * 3600;

// The offset the file holds (surrounding white space allowed), or nothing after a log line.
std::optional<int64_t> ReadOffsetFile(const std::filesystem::path& path, engine::Log& log) {
  // A file that cannot be opened leaves the text empty and ends in the same log line as a blank
  // one.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  const size_t first = s.find_first_not_of(" \t\r\n");
  const size_t last = s.find_last_not_of(" \t\r\n");
  // The npos test has to come first, because substr throws when it starts past the end. For
  // "\n-3600\n" first is 1 and last is 5, so five characters are parsed.
  const std::optional<int64_t> offset =
      first == std::string::npos ? std::nullopt : ParseOffsetSeconds(std::string_view(s).substr(first, last - first + 1));
  if (!offset) log.Error("time: " + path.string() + " does not hold an offset in whole seconds");
  return offset;
}

}  // namespace

const char* const kTimeUsage =
    "usage: ziptumble-server time [--host 127.0.0.1] [--port N] [--offset SECONDS] [--offset-file FILE]\n"
    "  answers SNTP requests on UDP (default port 1123) with the machine's clock plus an offset\n"
    "  --offset SECONDS   added to the clock, e.g. 43200 or -3600 (default 0)\n"
    "  --offset-file FILE read the offset from FILE at start and again on each SIGHUP\n";

std::optional<int64_t> ParseOffsetSeconds(std::string_view text) {
  // One sign is removed at most: "+-5" leaves "-5", and its minus then fails the digit check.
  const bool negative = text.starts_with("-");
  if (negative || text.starts_with("+")) text.remove_prefix(1);
  // Twelve digits keep the value below 10^12, so the loop cannot overflow. Leading zeros count
  // towards the twelve.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxOffsetSeconds) return std::nullopt;
  return negative ? -value : value;
}

TimeParse ParseTimeOptions(const std::vector<std::string_view>& args) {
  TimeCommand c;
  const std::string error =
      ParseServiceArgs(args, {}, c.service, c.help, [&](std::string_view flag, std::string_view value) {
        if (flag == "--offset") {
          const std::optional<int64_t> offset = ParseOffsetSeconds(value);
          if (!offset) return "--offset " + std::string(value) + ": expected whole seconds, at most 100 years";
          c.offsetSeconds = *offset;
        } else if (flag == "--offset-file") {
          // The lambda declares no return type, so each return must be a std::string; a bare
          // literal would not compile beside the others.
          if (value.empty()) return std::string("--offset-file needs a file");
          c.offsetFile = std::string(value);
        } else {
          return "unknown option " + std::string(flag) + " for time";
        }
        return std::string();
      });
  // An empty string from the callback means the flag was accepted.
  if (!error.empty()) return {std::nullopt, error};
  return {c, {}};
}

int RunTime(const TimeCommand& command, engine::Log& log) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // Threads inherit this mask, so it must be set before Start creates one. Otherwise a SIGHUP
  // could reach the serving thread and end the process by its default action.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  TimeServerOptions options;
  options.host = command.service.host;
  options.port = command.service.port.value_or(kDefaultTimePort);
  options.offsetSeconds = command.offsetSeconds;
  if (!command.offsetFile.empty()) {
    const std::optional<int64_t> offset = ReadOffsetFile(command.offsetFile, log);
    if (!offset) return 1;
    // The file wins over --offset when both are given.
    options.offsetSeconds = *offset;
  }
  TimeServer server(log, options);
  if (!server.Start()) return 1;
  for (;;) {
    int sig = 0;
    if (sigwait(&signals, &sig) != 0) continue;
    if (sig == SIGHUP) {
      if (command.offsetFile.empty()) {
        log.Info("time: SIGHUP without --offset-file, offset stays " + std::to_string(server.offsetSeconds()) + " s");
      } else if (const std::optional<int64_t> offset = ReadOffsetFile(command.offsetFile, log)) {
        server.SetOffsetSeconds(*offset);
        log.Info("time: offset now " + std::to_string(*offset) + " s");
      }
      continue;
    }
    log.Info(std::string("time: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping");
    break;
  }
  server.Stop();
  return 0;
}

}  // namespace zt::server
