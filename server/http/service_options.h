// The options every HTTP service of ziptumble-server takes (--host, --port, --data), read
// the same way by each service's own parser, and the wait for SIGINT or SIGTERM.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/http_options.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

struct ServiceOptions {
  std::string host = "127.0.0.1";
  std::optional<uint16_t> port;  // empty: the service's default
  std::filesystem::path data;    // empty: not given
  HttpOptions http;              // read by the HTTP services' parsers (HttpFlag)
};

// A service's command line as read, or why it is refused.
template <class Command>
struct ParsedCommand {
  std::optional<Command> command;
  std::string error;
};

// A service's own flag with its value (empty for a switch): "" when taken, else why not.
using ServiceFlag = std::function<std::string(std::string_view flag, std::string_view value)>;

// Walks a service's arguments: --help or -h sets `help`, the shared options fill `options`,
// each of `switches` (flags without a value) and every other flag with its value go to
// `own`. Returns "" or why the command line is refused.
std::string ParseServiceArgs(const std::vector<std::string_view>& args, const std::vector<std::string_view>& switches,
                             ServiceOptions& options, bool& help, const ServiceFlag& own);

// A decimal integer in [min, max], nothing else.
std::optional<unsigned> ParseDecimal(std::string_view text, unsigned min, unsigned max);

// Call before any thread starts, so that the signals wait for WaitForStopSignal.
void BlockStopSignals();
// Returns when SIGINT or SIGTERM arrives, after a log line naming it.
void WaitForStopSignal(engine::Log& log, std::string_view service);

}  // namespace zt::server
