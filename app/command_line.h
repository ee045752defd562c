// The game's command line: which device profile to run, which room service to reach, and
// whether to run headless with an automatic player or to draw the title into a picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/bot_level.h"

namespace zt::app {

enum class PlayMode { Rate, Friend, Event };

// `--screen list`: print the gallery's screen names.
inline constexpr std::string_view kListScreens = "list";

struct GameOptions {
  std::string profileDir;
  std::string device;  // empty: the profile's own device file, else desktop
  std::string lang;  // empty: the device's system language
  std::string rooms = "127.0.0.1:5055";
  std::vector<std::string> timeServers;  // --time; empty: the build's time servers
  // Service base addresses, "https://host[:port]" (or "http://" on loopback); empty: the build's.
  std::string backend;
  std::string files;
  std::string reports;
  bool headless = false;
  bool autoplay = false;
  PlayMode mode = PlayMode::Rate;
  std::string keyword;
  int matches = 1;
  // The automatic player's level (--autoplay), 1 sloppy to 5 careful; empty: by the opponent's rating.
  std::optional<int> level;
  std::string screenshot;
  // --screen: a gallery screen for --screenshot, or "list" to print their names.
  std::string screen;
  // A link for the game running on this profile, or for a game started with it.
  std::string openUrl;
};

struct ParseResult {
  std::optional<GameOptions> options;
  bool help = false;  // --help: print the usage and exit 0
  std::string error;  // set when neither options nor help
};

ParseResult ParseGameOptions(const std::vector<std::string>& args);
// "http://host" or "https://host", with ":port" 1..65535 or without, and nothing after it.
bool IsServiceBaseUrl(const std::string& url);
std::string GameUsage();

}  // namespace zt::app
