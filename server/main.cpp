// ziptumble-server: the services the game talks to, on loopback by default. The usage text
// below is the command line; SIGINT and SIGTERM stop it cleanly.
#include <signal.h>
#include <unistd.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <atomic>
#include <thread>

#include "engine/log.h"
#include "server/backend/backend_options.h"
#include "server/files/file_server.h"
#include "server/files/files_options.h"
#include "server/http/service_options.h"
#include "server/reports/report_server.h"
#include "server/reports/reports_options.h"
#include "server/rooms/enet_room_server.h"
#include "server/time/time_options.h"
#include "server/time/time_server.h"

namespace {

// Stands in for an empty port list in two places: Parse, when --ports has to count up from
// somewhere, and RunRooms, when it picks the first port.
constexpr uint16_t kDefaultRoomsPort = 5055;

// What the rooms service runs with. Parse fills it from the command line; RunAll makes one
// directly and sets only host and ports, so the other fields must work at their defaults.
struct Options {
  std::string command;
  bool help = false;
  std::string host = "127.0.0.1";
  std::vector<uint16_t> ports;  // empty: the default
  // Read only inside Parse, which turns it into entries of ports. RunRooms looks at ports alone,
  // so setting a count elsewhere opens no further hosts.
  unsigned portCount = 1;
  // RunRooms overwrites host and port in its copy of this, and extraPorts when there is more than
  // one port, from the fields above.
  zt::server::EnetRoomServerOptions rooms;
};

constexpr const char* kUsage =
    "usage: ziptumble-server rooms [--host 127.0.0.1] [--port N[,N...]] [--ports COUNT]\n"
    "                              [--max-peers N] [--max-per-address N] [--max-seats N]\n"
    "                              [--max-handshakes N]\n"
    "                              [--hello-timeout SECONDS] [--lobby-timeout SECONDS]\n"
    "                              [--service-tick-ms MS] [--socket-buffer-kb KB]\n"
    "       ziptumble-server backend --help\n"
    "       ziptumble-server all --help\n"
    "       ziptumble-server --help\n"
    "  --port N,M    one ENet host on each port (default 5055)\n"
    "  --ports COUNT COUNT hosts on consecutive ports from --port\n"
    "  --max-peers N peers a host, 1 to 4095 (default 1024)\n"
    "  --max-seats N players a room may seat (default 2)\n"
    "  --max-handshakes N  handshakes a host takes at once; more are told to come back (64)\n"
    "  --service-tick-ms MS  service the hosts every MS ms instead of on every datagram\n"
    "  --socket-buffer-kb KB socket buffers of each host (default ENet's 256)\n";

// A decimal integer in [min, max], nothing else.
std::optional<unsigned> ParseUnsigned(std::string_view text, unsigned min, unsigned max) {
  return zt::server::ParseDecimal(text, min, max);
}

// Ports separated by commas, e.g. "5055" or "5055,6055".
std::optional<std::vector<uint16_t>> ParsePorts(std::string_view text) {
  std::vector<uint16_t> ports;
  // "5055,6055" takes two passes: the first stores 5055 and cuts the text to "6055", the second
  // finds no comma, stores 6055 and returns. The order is kept, since RunRooms treats the first
  // port apart from the rest. One bad piece refuses the whole list.
  for (;;) {
    const size_t comma = text.find(',');
    // Without a comma, find gives npos and substr(0, npos) is all the remaining text, so the last
    // piece needs no case of its own. Port 0 is accepted.
    const std::optional<unsigned> port = ParseUnsigned(text.substr(0, comma), 0, 65535);
    if (!port) return std::nullopt;
    ports.push_back(static_cast<uint16_t>(*port));
    if (comma == std::string_view::npos) return ports;
    text.remove_prefix(comma + 1);
  }
}

// Seconds above 0 and at most an hour, e.g. "5" or "0.5".
std::optional<double> ParseSeconds(std::string_view text) {
  // Digits and one point only: strtod alone would also take " 5", "0x5" and "inf".
  if (text.empty() || text.size() > 12) return std::nullopt;
  int points = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  // "5." and ".5" pass; "1.2.3" and a lone point do not.
  if (points > 1 || text == ".") return std::nullopt;
  // strtod reads up to a terminating zero, which a string_view does not promise, hence the copy.
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  // "0" and "0.00" get through the character checks and are refused here; 3600 itself is accepted.
  if (value <= 0.0 || value > 3600.0) return std::nullopt;
  return value;
}

// The options, or why they are refused.
struct Parsed {
  // Empty means refused, with the reason in error. A request for help counts as accepted and is
  // marked by help inside the options.
  std::optional<Options> options;
  std::string error;
};

Parsed Refuse(std::string error) { return {std::nullopt, std::move(error)}; }

// Reads an optional service name, then flags that each take a value, --help and -h excepted. A
// repeated flag overwrites the earlier value. Help does not end the walk, so "rooms --help --ports
// 0" is still refused for its count. The name itself is not checked here; main does that.
Parsed Parse(const std::vector<std::string_view>& args) {
  Options o;
  size_t i = 0;
  // The index moves past the first argument only if it is taken as the name, so the loop below
  // starts at 1 or at 0.
  if (!args.empty() && !args[0].starts_with("-")) o.command = std::string(args[i++]);
  for (; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    if (flag == "--help" || flag == "-h") {
      o.help = true;
      continue;
    }
    // Tested before the flag is recognised, so an unknown flag in last place is reported as
    // needing a value, not as unknown.
    if (i + 1 >= args.size()) return Refuse(std::string(flag) + " needs a value");
    const std::string_view value = args[++i];
    // Builds refusals such as "--ports 65: expected a count from 1 to 64".
    const auto bad = [&](const std::string& what) {
      return Refuse(std::string(flag) + " " + std::string(value) + ": " + what);
    };
    if (flag == "--host") {
      o.host = std::string(value);
    } else if (flag == "--port") {
      const auto ports = ParsePorts(value);
      if (!ports) return bad("expected ports from 0 to 65535, separated by commas");
      o.ports = *ports;
    } else if (flag == "--ports") {
      const auto count = ParseUnsigned(value, 1, 64);
      if (!count) return bad("expected a count from 1 to 64");
      o.portCount = *count;
    } else if (flag == "--data") {
      // Taken so that one command line can start every service; the rooms keep no data.
    } else if (flag == "--max-peers") {
      // The limit is wider than ENet's on purpose of the message: 5000 parses and then gets the
      // answer below that points to --ports, while text that is no number gets the plain one.
      const auto peers = ParseUnsigned(value, 1, 999999);
      if (!peers) return bad("expected a number of peers from 1 to 4095");
      if (*peers > zt::server::kMaxEnetPeers)
        return bad("ENet holds at most 4095 peers a port; use --ports to serve more ports");
      o.rooms.maxPeers = *peers;
    } else if (flag == "--max-per-address") {
      const auto cap = ParseUnsigned(value, 1, static_cast<unsigned>(zt::server::kMaxEnetPeers));
      if (!cap) return bad("expected a number from 1 to 4095");
      o.rooms.maxPeersPerAddress = *cap;
    } else if (flag == "--max-handshakes") {
      const auto cap = ParseUnsigned(value, 1, static_cast<unsigned>(zt::server::kMaxEnetPeers));
      if (!cap) return bad("expected a number from 1 to 4095");
      o.rooms.maxUngreeted = *cap;
    } else if (flag == "--max-seats") {
      const auto seats = ParseUnsigned(value, 1, static_cast<unsigned>(zt::wire::kMaxRoomPlayers));
      if (!seats) return bad("expected a number of seats from 1 to " + std::to_string(zt::wire::kMaxRoomPlayers));
      o.rooms.limits.maxSeatsPerRoom = static_cast<int32_t>(*seats);
    } else if (flag == "--service-tick-ms") {
      // Zero is refused, so the branch of RunRooms without a tick can run only when this flag is
      // absent. The ceiling of 100 also keeps a tick below one second, which the carry in RunRooms
      // relies on.
      const auto ms = ParseUnsigned(value, 1, 100);
      if (!ms) return bad("expected milliseconds from 1 to 100");
      o.rooms.serviceTickMs = *ms;
    } else if (flag == "--socket-buffer-kb") {
      const auto kb = ParseUnsigned(value, 64, 1024 * 1024);
      if (!kb) return bad("expected kilobytes from 64 to 1048576");
      o.rooms.socketBufferBytes = static_cast<size_t>(*kb) * 1024;
    } else if (flag == "--hello-timeout" || flag == "--lobby-timeout") {
      const std::optional<double> seconds = ParseSeconds(value);
      if (!seconds) return bad("expected seconds above 0, at most 3600");
      (flag == "--hello-timeout" ? o.rooms.helloTimeoutSeconds : o.rooms.lobbyTimeoutSeconds) = *seconds;
    } else {
      return Refuse("unknown option " + std::string(flag));
    }
  }
  // Comes before the check for a service name, so that --help works alone.
  if (o.help) return {o, {}};
  if (o.command.empty()) return Refuse("a service is needed");
  // Done after the loop, so --port and --ports may come in either order. A count of 1 leaves the
  // list as given, even a list of several ports.
  if (o.portCount > 1) {
    if (o.ports.size() > 1) return Refuse("--ports COUNT goes with one --port, not a list");
    const unsigned first = o.ports.empty() ? kDefaultRoomsPort : o.ports.front();
    // Counting up from 0 would ask for ports 1, 2 and so on; instead each host gets 0 of its own.
    if (first == 0) {
      o.ports.assign(o.portCount, 0);
    } else {
      // The last port is first + count - 1: 6 ports from 65530 end at 65535 and pass, 7 are
      // refused. The sum is made in unsigned, so it cannot wrap as uint16_t would before the
      // check.
      if (first + o.portCount - 1 > 65535)
        return Refuse("--ports " + std::to_string(o.portCount) + " from " + std::to_string(first) +
                      " goes past port 65535");
      o.ports.clear();
      for (unsigned n = 0; n < o.portCount; ++n) o.ports.push_back(static_cast<uint16_t>(first + n));
    }
  }
  return {o, {}};
}

// Serves until SIGINT or SIGTERM, or until `stop` is set when another thread waits for those.
int RunRooms(const Options& o, zt::engine::Log& log, const std::atomic<bool>* stop = nullptr) {
  // Signals are taken synchronously in the loop: no handler, no global flag.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Blocked signals stay pending until sigtimedwait takes them; unblocked, their default action
  // would end the process before server.Stop(). The mask is set before the server exists because
  // new threads inherit it from their creator.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  zt::server::EnetRoomServerOptions options = o.rooms;
  options.host = o.host;
  options.port = o.ports.empty() ? kDefaultRoomsPort : o.ports.front();
  // Ports 5055, 6055, 7055 become port 5055 with extraPorts 6055 and 7055.
  if (o.ports.size() > 1) options.extraPorts.assign(o.ports.begin() + 1, o.ports.end());
  zt::server::EnetRoomServer server(log, zt::server::MonotonicSeconds, options);
  if (!server.Start()) return 1;
  // A zero timeout makes sigtimedwait a check that does not wait: it returns -1 when nothing is
  // pending, which matches neither signal below.
  const timespec noWait{0, 0};
  const long tickNs = static_cast<long>(options.serviceTickMs) * 1000000L;
  timespec nextTick{};
  clock_gettime(CLOCK_MONOTONIC, &nextTick);
  for (;;) {
    if (stop && stop->load()) break;
    // With `stop` given, the signals belong to the thread in WaitForStopSignal. Taking one here
    // would consume it, and that thread would go on waiting.
    const int sig = stop ? 0 : sigtimedwait(&stopSignals, nullptr, &noWait);
    if (sig == SIGINT || sig == SIGTERM) {
      log.Info(std::string("rooms: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping");
      break;
    }
    // This branch has no sleep of its own and leaves the pacing to Poll; `stop` and the signals
    // are looked at again once it returns.
    if (tickNs == 0) {
      server.Poll(20);
      continue;
    }
    // Datagrams that arrive meanwhile wait in the socket and are handled together.
    server.Poll(0);
    // The next deadline counts from the previous one, not from now, so time spent in Poll does not
    // stretch the period: with a 10 ms tick and 3 ms of work, the sleep lasts 7 ms.
    nextTick.tv_nsec += tickNs;
    // clock_nanosleep refuses a tv_nsec of a full second or more. 995000000 + 10000000 becomes
    // 5000000 with one second carried; one carry is enough for ticks of up to 100 ms.
    if (nextTick.tv_nsec >= 1000000000L) {
      nextTick.tv_nsec -= 1000000000L;
      ++nextTick.tv_sec;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // A late tick does not try to catch up.
    if (now.tv_sec > nextTick.tv_sec || (now.tv_sec == nextTick.tv_sec && now.tv_nsec > nextTick.tv_nsec)) nextTick = now;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &nextTick, nullptr);
  }
  server.Stop();
  return 0;
}

// The HTTP services read their own options; nullopt for any other command.
std::optional<int> RunHttpService(const std::vector<std::string_view>& args) {
  // With nullopt, main goes on to kServices and then to Parse.
  if (args.empty() || (args[0] != "files" && args[0] != "reports" && args[0] != "time")) return std::nullopt;
  const std::vector<std::string_view> rest(args.begin() + 1, args.end());
  zt::engine::Log log("server");
  log.SetLevel(zt::engine::LogLevel::Info);
  // Shared ending of the three services: a refused command line goes to stderr with status 2, help
  // to stdout with 0, anything else to `start`. It is generic because each parser returns its own
  // type; `start` must return int, like the other branches.
  const auto run = [&](const auto& parsed, const char* usage, const auto& start) {
    if (!parsed.command) {
      std::fprintf(stderr, "ziptumble-server: %s\n%s", parsed.error.c_str(), usage);
      return 2;
    }
    if (parsed.command->help) {
      std::fputs(usage, stdout);
      // The time service speaks SNTP, so the HTTP options are left out of its help.
      if (args[0] != "time") std::fputs(zt::server::kHttpUsage, stdout);
      return 0;
    }
    return start(*parsed.command);
  };
  if (args[0] == "time")
    return run(zt::server::ParseTimeOptions(rest), zt::server::kTimeUsage,
               [&](const zt::server::TimeCommand& c) { return zt::server::RunTime(c, log); });
  if (args[0] == "files")
    return run(zt::server::ParseFilesOptions(rest), zt::server::kFilesUsage,
               [&](const zt::server::FilesCommand& c) { return zt::server::RunFiles(c, log); });
  return run(zt::server::ParseReportsOptions(rest), zt::server::kReportsUsage,
             [&](const zt::server::ReportsCommand& c) { return zt::server::RunReports(c, log, stdout); });
}


constexpr const char* kAllUsage =
    "usage: ziptumble-server all [--host 127.0.0.1] [--data DIR]\n"
    "                            [--rooms-port N] [--backend-port N] [--reports-port N] [--files-port N]\n"
    "                            [--time-port N]\n"
    "                            [--tls-cert FILE --tls-key FILE] [--trusted-proxy LIST [--proxy-protocol]]\n"
    "                            [--max-connections N] [--max-connections-per-address N]\n"
    "  starts in one process, each with its default options: rooms (UDP 5055), backend\n"
    "  (HTTP 8080), reports (HTTP 8081), files (HTTP 8082, DIR/files, seeded from the\n"
    "  example folder) and time (SNTP, UDP 1123). DIR defaults to ./ziptumble-data. Port 0\n"
    "  takes a free port. The HTTP options apply to backend, reports and files alike.\n";

// Starts backend, reports, files and time one after another, then runs the rooms on a thread of
// their own while this one waits for a signal. Returns 0 for help, 2 for a refused command line, 1
// when one of the first four cannot start, otherwise the status of RunRooms.
int RunAll(const std::vector<std::string_view>& args, zt::engine::Log& log) {
  std::string host = "127.0.0.1";
  std::filesystem::path data = zt::server::kDefaultDataDir;
  Options rooms;
  uint16_t backendPort = zt::server::kDefaultBackendPort;
  uint16_t reportsPort = zt::server::kDefaultReportsPort;
  uint16_t filesPort = zt::server::kDefaultFilesPort;
  uint16_t timePort = zt::server::kDefaultTimePort;
  zt::server::HttpOptions http;
  // --rooms-port is missing because it fills a list in `rooms`, not a uint16_t; the loop below
  // handles it apart.
  const std::pair<std::string_view, uint16_t*> portFlags[] = {{"--backend-port", &backendPort},
                                                              {"--reports-port", &reportsPort},
                                                              {"--files-port", &filesPort},
                                                              {"--time-port", &timePort}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    // Unlike in Parse, help answers at once and later arguments are not read.
    if (flag == "--help" || flag == "-h") {
      std::fputs(kAllUsage, stdout);
      std::fputs(zt::server::kHttpUsage, stdout);
      return 0;
    }
    const auto refuse = [&](const std::string& why) {
      std::fprintf(stderr, "ziptumble-server all: %.*s: %s\n%s", static_cast<int>(flag.size()), flag.data(),
                   why.c_str(), kAllUsage);
      return 2;
    };
    // Switches go first because they take no value: further down, one would swallow the next flag
    // or be refused in last place.
    if (zt::server::IsHttpSwitch(flag)) {
      zt::server::HttpFlag(flag, {}, http);
      continue;
    }
    if (i + 1 >= args.size()) return refuse("unknown option or missing value");
    const std::string_view value = args[++i];
    // Three outcomes: nullopt is not an HTTP flag and falls through to the checks below, an empty
    // string is taken, and other text says why the value is refused.
    if (const auto taken = zt::server::HttpFlag(flag, value, http)) {
      if (!taken->empty()) return refuse(*taken);
      continue;
    }
    if (flag == "--host") {
      host = std::string(value);
      continue;
    }
    if (flag == "--data") {
      data = std::string(value);
      continue;
    }
    const std::optional<unsigned> port = ParseUnsigned(value, 0, 65535);
    uint16_t* target = nullptr;
    for (const auto& [name, field] : portFlags)
      if (flag == name) target = field;
    // The name is judged before the number, so "--foo 80" is an unknown option and "--time-port
    // 70000" a bad port.
    if (flag != "--rooms-port" && !target) return refuse("unknown option");
    if (!port) return refuse("expected a port from 0 to 65535");
    if (target) {
      *target = static_cast<uint16_t>(*port);
    } else {
      // Assigned, not appended, so a repeated flag leaves one port. If the flag never comes, the
      // list stays empty and RunRooms uses its default.
      rooms.ports = {static_cast<uint16_t>(*port)};
    }
  }
  if (const std::string why = zt::server::CheckHttpOptions(http); !why.empty()) {
    std::fprintf(stderr, "ziptumble-server all: %s\n%s", why.c_str(), kAllUsage);
    return 2;
  }
  rooms.host = host;
  // Has to precede the first Start: threads inherit the mask, and a stop signal delivered to a
  // thread that does not block it would end the process without the Stop calls below.
  zt::server::BlockStopSignals();

  const auto backend = zt::server::BackendService::Open(log, zt::server::BackendConfig{data, {}, {}, {}, http});
  if (!backend || !backend->Start(host, backendPort)) return 1;

  zt::server::ReportServerOptions reportOptions;
  reportOptions.host = host;
  reportOptions.port = reportsPort;
  reportOptions.data = data;
  reportOptions.http = http;
  zt::server::ReportServer reports(log, reportOptions);
  if (!reports.Start()) return 1;

  // The files service's own parser knows where its example folder is.
  const std::string dataText = data.string();
  const std::string filesPortText = std::to_string(filesPort);
  const zt::server::FilesParse files = zt::server::ParseFilesOptions(
      {"--host", host, "--port", filesPortText, "--data", dataText});
  if (!files.command) return 1;
  const std::filesystem::path folder = zt::server::FilesFolder(*files.command);
  // The folder is seeded before the file server starts, so no request meets it half filled.
  if (!zt::server::SeedFolder(log, folder, files.command->example)) return 1;
  zt::server::FileServerOptions fileOptions;
  fileOptions.host = host;
  fileOptions.port = filesPort;
  fileOptions.root = folder;
  fileOptions.http = http;
  zt::server::FileServer fileServer(log, fileOptions);
  if (!fileServer.Start()) return 1;

  // Network time for the gift box and the daily challenges of a local stack.
  zt::server::TimeServerOptions timeOptions;
  timeOptions.host = host;
  timeOptions.port = timePort;
  zt::server::TimeServer timeServer(log, timeOptions);
  if (!timeServer.Start()) return 1;

  std::atomic<bool> stop{false};
  // A plain int is enough: the rooms thread writes it, and this thread reads it only after join.
  int roomsStatus = 0;
  std::thread roomsThread([&] {
    roomsStatus = RunRooms(rooms, log, &stop);
    // A room server that could not start ends the whole process, not just its thread.
    if (roomsStatus != 0) kill(getpid(), SIGTERM);
  });
  // If the rooms fail before this line is reached, their SIGTERM is not lost: being blocked, it
  // stays pending until taken here.
  zt::server::WaitForStopSignal(log, "all");
  // The signal has been consumed by now and RunRooms does not look for one when given `stop`, so
  // this flag is what ends its loop. Without it, join would not return.
  stop = true;
  roomsThread.join();
  timeServer.Stop();
  fileServer.Stop();
  reports.Stop();
  backend->Stop();
  return roomsStatus;
}

// Services that read their own command line after their name.
struct Service {
  std::string_view name;
  int (*run)(const std::vector<std::string_view>& args, zt::engine::Log& log);
};
// Matched against the first argument by main, which passes on only the arguments after it.
constexpr Service kServices[] = {
    {"backend", zt::server::RunBackendCommand},
    {"all", RunAll},
};

}  // namespace

// Tries the HTTP and time services first, then kServices, and leaves the rest to Parse: the rooms,
// general help and unknown names. The views in args point into argv, which lasts as long as the
// process.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const std::optional<int> code = RunHttpService(args)) return *code;
  for (const Service& service : kServices) {
    if (args.empty() || args[0] != service.name) continue;
    zt::engine::Log log("server");
    log.SetLevel(zt::engine::LogLevel::Info);
    return service.run({args.begin() + 1, args.end()}, log);
  }
  // An unknown service name is noticed only after its flags are parsed, so "foo --bar 1" is
  // refused for --bar, not for foo.
  const Parsed parsed = Parse(args);
  if (!parsed.options) {
    std::fprintf(stderr, "ziptumble-server: %s\n%s", parsed.error.c_str(), kUsage);
    return 2;
  }
  const Options& options = *parsed.options;
  if (options.help) {
    std::fputs(kUsage, stdout);
    std::fputs(zt::server::kFilesUsage, stdout);
    std::fputs(zt::server::kReportsUsage, stdout);
    std::fputs(zt::server::kTimeUsage, stdout);
    return 0;
  }
  zt::engine::Log log("server");
  log.SetLevel(zt::engine::LogLevel::Info);
  // No `stop` is passed, so RunRooms takes SIGINT and SIGTERM itself.
  if (options.command == "rooms") return RunRooms(options, log);
  std::fprintf(stderr, "ziptumble-server: unknown service %s\n%s", options.command.c_str(), kUsage);
  return 2;
}
