// The command line of `ziptumble-server backend`: serve, or the operator's one-shot changes
// to title data and statistic versions in a data directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/backend/backend_service.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

inline constexpr const char* kDefaultDataDir = "ziptumble-data";

struct BackendOptions {
  bool help = false;
  std::string host = "127.0.0.1";
  uint16_t port = kDefaultBackendPort;
  std::filesystem::path data = kDefaultDataDir;
  BackendLimits limits;
  std::optional<std::pair<std::string, std::string>> setTitleData;
  std::optional<std::string> bumpStatistic;
  struct PlayerData {
    std::string player, key, value;
  };
  std::optional<PlayerData> setPlayerData;
  std::optional<std::string> listPlayerData;
  std::filesystem::path clockOffsetFile;  // empty: the machine's clock
  HttpOptions http;
};

extern const char* const kBackendUsage;

// The options after the word `backend`, or none and `error`.
std::optional<BackendOptions> ParseBackendOptions(const std::vector<std::string_view>& args, std::string& error);

// Runs `ziptumble-server backend ARGS`: the exit status.
int RunBackendCommand(const std::vector<std::string_view>& args, engine::Log& log);

}  // namespace zt::server
