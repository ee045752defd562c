// The game's command line: which device profile to run, which services to reach, and
// whether to run headless with an automatic player.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zt::app {

enum class PlayMode { Rate, Friend, Event };

struct GameOptions {
  std::string profileDir;
  std::string device = "desktop";
  std::string lang;                          // empty: the device's system language
  std::string rooms = "127.0.0.1:5055";
  std::string backend = "http://127.0.0.1:8080";
  bool headless = false;
  bool autoplay = false;
  PlayMode mode = PlayMode::Rate;
  std::string keyword;
  int matches = 1;
  std::string screenshot;
};

struct ParseResult {
  std::optional<GameOptions> options;
  std::string error;  // set when options is empty
};

ParseResult ParseGameOptions(const std::vector<std::string>& args);
std::string GameUsage();

}  // namespace zt::app
