// The command line of ziptumble-bot:
//   ziptumble-bot --profile DIR [--rooms HOST:PORT] [--keyword K] [--matches N]
//                 [--level 1..5] [--timeout SECONDS] [--dump-towers FILE]
// With --keyword the bot plays friend matches in that keyword's room, else rated ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "headless/bot_level.h"

namespace zt::bot {

struct BotOptions {
  std::string profileDir;
  std::string roomsHost = "127.0.0.1";
  uint16_t roomsPort = 5055;
  std::string keyword;  // empty: rated matches
  int matches = 1;
  // The automatic player's level, 1 (sloppy) to 5 (careful); empty: by the opponent's rating band.
  std::optional<int> level;
  std::optional<double> timeoutSeconds;
  std::string dumpTowersFile;
};

struct BotParseResult {
  std::optional<BotOptions> options;
  bool help = false;  // --help: print the usage and exit 0
  std::string error;  // why, when neither options nor help
};

BotParseResult ParseBotOptions(const std::vector<std::string>& args);
std::string BotUsage();

}  // namespace zt::bot
