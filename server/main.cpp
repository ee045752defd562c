// ziptumble-server: the services the game talks to, on loopback by default.
//   ziptumble-server all|rooms|backend|reports|files [--host 127.0.0.1] [--port N] [--data DIR]
//                    [--hello-timeout SECONDS] [--max-per-address N]
// SIGINT and SIGTERM stop it cleanly.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "server/rooms/enet_room_server.h"

namespace {

constexpr uint16_t kDefaultRoomsPort = 5055;

struct Options {
  std::string command;
  std::string host = "127.0.0.1";
  std::optional<uint16_t> port;
  std::string dataDir = "server-data";
  zt::server::EnetRoomServerOptions rooms;
};

void Usage() {
  std::fprintf(stderr,
               "usage: ziptumble-server all|rooms|backend|reports|files [--host 127.0.0.1] [--port N] [--data DIR]\n"
               "                        [--hello-timeout SECONDS] [--max-per-address N]\n");
}

// A decimal integer in [min, max], nothing else.
std::optional<unsigned> ParseUnsigned(std::string_view text, unsigned min, unsigned max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<uint16_t> ParsePort(std::string_view text) {
  const std::optional<unsigned> value = ParseUnsigned(text, 0, 65535);
  if (!value) return std::nullopt;
  return static_cast<uint16_t>(*value);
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
  if (points > 1 || text == ".") return std::nullopt;
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  if (value <= 0.0 || value > 3600.0) return std::nullopt;
  return value;
}

std::optional<Options> Parse(const std::vector<std::string_view>& args) {
  if (args.empty()) return std::nullopt;
  Options o;
  o.command = std::string(args[0]);
  for (size_t i = 1; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string_view flag = args[i], value = args[++i];
    if (flag == "--host") {
      o.host = std::string(value);
    } else if (flag == "--port") {
      o.port = ParsePort(value);
      if (!o.port) return std::nullopt;
    } else if (flag == "--data") {
      o.dataDir = std::string(value);
    } else if (flag == "--hello-timeout") {
      const std::optional<double> seconds = ParseSeconds(value);
      if (!seconds) return std::nullopt;
      o.rooms.helloTimeoutSeconds = *seconds;
    } else if (flag == "--max-per-address") {
      const std::optional<unsigned> cap = ParseUnsigned(value, 1, static_cast<unsigned>(o.rooms.maxPeers));
      if (!cap) return std::nullopt;
      o.rooms.maxPeersPerAddress = *cap;
    } else {
      return std::nullopt;
    }
  }
  return o;
}


int RunRooms(const Options& o, zt::engine::Log& log) {
  // Signals are taken synchronously in the loop: no handler, no global flag.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  zt::server::EnetRoomServerOptions options = o.rooms;
  options.host = o.host;
  options.port = o.port.value_or(kDefaultRoomsPort);
  zt::server::EnetRoomServer server(log, zt::server::MonotonicSeconds, options);
  if (!server.Start()) return 1;
  const timespec noWait{0, 0};
  for (;;) {
    const int sig = sigtimedwait(&stopSignals, nullptr, &noWait);
    if (sig == SIGINT || sig == SIGTERM) {
      log.Info(std::string("rooms: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping");
      break;
    }
    server.Poll(20);
  }
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const std::optional<Options> options = Parse(args);
  if (!options) {
    Usage();
    return 2;
  }
  zt::engine::Log log("server");
  log.SetLevel(zt::engine::LogLevel::Info);
  if (options->command == "rooms") return RunRooms(*options, log);
  if (options->command == "all" || options->command == "backend" || options->command == "reports" ||
      options->command == "files") {
    std::fprintf(stderr, "ziptumble-server %s: not available yet\n", options->command.c_str());
    return 2;
  }
  Usage();
  return 2;
}
