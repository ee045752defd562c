// The command line of ziptumble-bot:
//   ziptumble-bot --profile DIR [--rooms HOST:PORT] [--backend URL] [--keyword K] [--matches N]
//                 [--timeout SECONDS] [--dump-towers FILE]
// With --keyword the bot plays friend matches in that keyword's room, else rated ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zt::bot {

struct BotOptions {
  std::string profileDir;
  std::string roomsHost = "127.0.0.1";
  uint16_t roomsPort = 5055;
  std::string backend = "http://127.0.0.1:8080";
  std::string keyword;  // empty: rated matches
  int matches = 1;
  std::optional<double> timeoutSeconds;
  std::string dumpTowersFile;
};

struct BotParseResult {
  std::optional<BotOptions> options;
  std::string error;  // why, when options is empty
};

BotParseResult ParseBotOptions(const std::vector<std::string>& args);
std::string BotUsage();

}  // namespace zt::bot
