// The options every HTTP service of ziptumble-server takes (--host, --port, --data), read
// the same way by each service's own parser, and the wait for SIGINT or SIGTERM.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zt::engine {
class Log;
}

namespace zt::server {

struct ServiceOptions {
  std::string host = "127.0.0.1";
  std::optional<uint16_t> port;  // empty: the service's default
  std::filesystem::path data;    // empty: not given
};

enum class FlagResult { Taken, NotMine, Bad };

// Takes `flag value` when it is one of the shared options; `error` says why when Bad.
FlagResult ParseServiceFlag(std::string_view flag, std::string_view value, ServiceOptions& options,
                            std::string& error);

// A decimal integer in [min, max], nothing else.
std::optional<unsigned> ParseDecimal(std::string_view text, unsigned min, unsigned max);

// Call before any thread starts, so that the signals wait for WaitForStopSignal.
void BlockStopSignals();
// Returns when SIGINT or SIGTERM arrives, after a log line naming it.
void WaitForStopSignal(engine::Log& log, std::string_view service);

}  // namespace zt::server
