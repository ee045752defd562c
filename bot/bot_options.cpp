#include "bot/bot_options.h"

#include <array>
#include <charconv>
#include <cmath>

#include "headless/bot_level.h"
#include "headless/host_port.h"

namespace zt::bot {

namespace {

// Every option takes one value.
enum class Flag { Profile, Rooms, Keyword, Matches, Level, Timeout, DumpTowers };

constexpr std::array<std::pair<std::string_view, Flag>, 7> kFlags = {{
    {"--profile", Flag::Profile},
    {"--rooms", Flag::Rooms},
    {"--keyword", Flag::Keyword},
    {"--matches", Flag::Matches},
    {"--level", Flag::Level},
    {"--timeout", Flag::Timeout},
    {"--dump-towers", Flag::DumpTowers},
}};

std::optional<Flag> FindFlag(std::string_view name) {
  for (const auto& [text, flag] : kFlags)
    if (text == name) return flag;
  return std::nullopt;
}

// Succeeds only when the number takes up the whole text: for "3x" from_chars stops at the x, so p
// differs from last and the value is refused. A leading space or plus sign is refused as well, and
// a number too large for T comes back as an error code.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* last = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), last, out);
  return ec == std::errc() && p == last;
}

// Applies one option; the error text, or empty when it was fine.
std::string Apply(Flag flag, const std::string& flagName, const std::string& value, BotOptions& o) {
  if (value.empty()) return flagName + " needs a value";
  switch (flag) {
    case Flag::Profile:
      o.profileDir = value;
      break;
    case Flag::Rooms: {
      const auto hostPort = headless::SplitHostPort(value);
      if (!hostPort) return "--rooms wants HOST:PORT, not \"" + value + "\"";
      o.roomsHost = hostPort->first;
      o.roomsPort = hostPort->second;
      break;
    }
    case Flag::Keyword:
      o.keyword = value;
      break;
    case Flag::Matches:
      if (!ParseNumber(value, o.matches) || o.matches < 1) return "--matches needs a positive number";
      break;
    case Flag::Level: {
      const std::optional<int> level = headless::ParseBotLevel(value);
      if (!level) return headless::BadBotLevelMessage(value);
      o.level = *level;
      break;
    }
    case Flag::Timeout: {
      double seconds = 0.0;
      // from_chars reads "inf" and "nan" as valid doubles, so they have to be turned away here.
      if (!ParseNumber(value, seconds) || !std::isfinite(seconds) || seconds <= 0.0)
        return "--timeout needs a positive number of seconds";
      o.timeoutSeconds = seconds;
      break;
    }
    case Flag::DumpTowers:
      o.dumpTowersFile = value;
      break;
  }
  return {};
}

}  // namespace

std::string BotUsage() {
  return "usage: ziptumble-bot --profile DIR [--rooms HOST:PORT] [--keyword K] [--matches N]\n"
         "                     [--level 1..5] [--timeout SECONDS] [--dump-towers FILE]\n"
         "       ziptumble-bot --help\n"
         "Joins matchmaking and plays with the automatic player: friend matches in the room of\n"
         "--keyword K, else rated ones. Prints match N: win|lose score S per match and exits 0\n"
         "after --matches N (default 1); exits 3 when --timeout SECONDS of real time pass first.\n"
         "--level N    how well it plays: 1 sloppy to 5 careful; it tries its drops on a copy of\n"
         "             the pile and takes the safest, the more carefully the higher. Without it\n"
         "             each match follows the opponent's rating: below 1400 level 2, to 1599 3,\n"
         "             to 1799 4, from 1800 5\n"
         "--dump-towers FILE writes the tower after every position fix.\n";
}

BotParseResult ParseBotOptions(const std::vector<std::string>& args) {
  BotOptions o;
  auto fail = [](std::string why) { return BotParseResult{std::nullopt, false, std::move(why)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    // Help is recognised only where an option name is expected, and it wins even when --profile is
    // missing. An error further left is reported first, and in "--keyword --help" the second word
    // is the keyword.
    if (args[i] == "--help" || args[i] == "-h") return {std::nullopt, true, {}};
    const std::optional<Flag> flag = FindFlag(args[i]);
    if (!flag) return fail("unknown option " + args[i]);
    if (i + 1 >= args.size()) return fail(args[i] + " needs a value");
    if (std::string why = Apply(*flag, args[i], args[i + 1], o); !why.empty()) return fail(why);
    // Steps over the value just used; with the loop's own increment, i goes from 0 to 2, the next
    // option name.
    ++i;
  }
  if (o.profileDir.empty()) return fail("--profile DIR is required");
  return {o, false, {}};
}

}  // namespace zt::bot
