// The command line of `ziptumble-server time` and the run of the time server it describes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/service_options.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

extern const char* const kTimeUsage;

struct TimeCommand {
  bool help = false;
  ServiceOptions service;
  int64_t offsetSeconds = 0;
  std::filesystem::path offsetFile;  // empty: none
};

using TimeParse = ParsedCommand<TimeCommand>;

// The arguments after "time".
TimeParse ParseTimeOptions(const std::vector<std::string_view>& args);

// Whole seconds, optionally negative, at most 100 years either way; nothing for other text.
std::optional<int64_t> ParseOffsetSeconds(std::string_view text);

// Serves until SIGINT or SIGTERM, re-reading the offset file on SIGHUP; 0 then, 1 when the
// server cannot start.
int RunTime(const TimeCommand& command, engine::Log& log);

}  // namespace zt::server
