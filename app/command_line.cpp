/*
 * Turns the argument list into a GameOptions, a request for help or one error message.
 * ParseGameOptions walks the arguments once and checks each value by itself, so the first bad one
 * ends the parse. Rules between options wait for Conflict, which runs after the walk and therefore
 * doesn't depend on the order they were typed in. Three local flags tell it about options whose
 * stored value can't show that they were given.
 */
#include "app/command_line.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "core/localisation/localize_manager.h"
#include "headless/bot_level.h"
#include "headless/host_port.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/link_socket.h"
#include "platform/network_time.h"

namespace zt::app {

namespace {

// Tries the enum's values from 0 up to Hantai, so a language numbered after Hantai would be
// refused until this bound moves. The match is exact: "english" does not pass for "English".
bool KnownLanguage(const std::string& name) {
  for (int i = 0; i <= static_cast<int>(core::MRXLanguage::Hantai); ++i)
    if (core::LocalizeManager::mrxLanguageToString(static_cast<core::MRXLanguage>(i)) == name) return true;
  return false;
}

// What cannot go together, or means nothing without another option; empty when fine.
std::string Conflict(const GameOptions& o, bool modeGiven, bool matchesGiven, bool levelGiven) {
  // Comes first because a gallery screen needs no profile. Past this block a non-empty `screen`
  // means either "list" without a picture file or a name with one, and neither headless nor a
  // link.
  if (!o.screen.empty()) {
    if (o.headless || !o.openUrl.empty()) return "--screen draws a screen of the gallery; it cannot go with --headless or --open-url";
    if (o.screen != kListScreens && o.screenshot.empty()) return "--screen NAME needs --screenshot FILE";
    if (o.screen == kListScreens && !o.screenshot.empty()) return "--screen list prints the screens' names; it draws none";
  }
  // Only the gallery is excused from naming a profile.
  if (o.profileDir.empty() && o.screen.empty()) return "--profile DIR is required";
  if (o.headless && !o.screenshot.empty())
    return "--screenshot draws the title without a window; it cannot go with --headless";
  if (!o.openUrl.empty() && (o.headless || !o.screenshot.empty()))
    return "--open-url hands a link to the game in its window; it cannot go with --headless or --screenshot";
  // The flags matter here: "--mode rate" and "--matches 1" store just what the defaults hold. The
  // keyword needs no flag, since the parser refuses empty values.
  if (!o.headless && (o.autoplay || modeGiven || !o.keyword.empty() || matchesGiven))
    return "--autoplay, --mode, --keyword and --matches need --headless (in the window the title chooses)";
  // Testing `autoplay` is enough, as the check above has already refused it without --headless.
  if (levelGiven && !o.autoplay) return "--level sets the automatic player: it needs --headless --autoplay";
  // Friend mode and the keyword require each other, so both directions are checked.
  if (o.mode == PlayMode::Friend && o.keyword.empty()) return "--mode friend needs --keyword";
  if (o.mode != PlayMode::Friend && !o.keyword.empty()) return "--keyword needs --mode friend";
  return {};
}

// "a,b:124" as its addresses, or nothing when one of them is not HOST[:PORT] or more than
// three are given.
std::vector<std::string> SplitTimeServers(const std::string& text) {
  std::vector<std::string> servers;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    std::string one = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // The count is tested before adding, so a fourth address empties the whole answer instead of
    // being dropped quietly. One bad address does the same.
    if (!platform::ParseTimeServer(one) || servers.size() == 3) return {};
    servers.push_back(std::move(one));
    if (comma == std::string::npos) return servers;
    // For "a,b:124" the first pass takes "a" and moves `start` to 2; the second finds no comma,
    // takes "b:124" and returns both.
    start = comma + 1;
  }
}

// The option's field for a service address, or nullptr when `name` names none.
std::string* ServiceUrlOption(GameOptions& o, const std::string& name) {
  // The pointer leads into `o` itself. The parser uses it both to recognise the name and to store
  // the value.
  if (name == "--backend") return &o.backend;
  if (name == "--files") return &o.files;
  if (name == "--reports") return &o.reports;
  return nullptr;
}

}  // namespace

bool IsServiceBaseUrl(const std::string& url) {
  // The length of the matched prefix, with 0 for neither. Upper-case schemes do not match.
  const size_t scheme = url.starts_with("http://") ? 7 : url.starts_with("https://") ? 8 : 0;
  if (scheme == 0) return false;
  const std::string rest = url.substr(scheme);
  const size_t colon = rest.find(':');
  const std::string host = rest.substr(0, colon);
  if (host.empty()) return false;
  // The bytes are unsigned because std::isalnum is undefined for negative values.
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '.' || c == '-')) return false;
  if (colon == std::string::npos) return true;
  const std::string port = rest.substr(colon + 1);
  int n = 0;
  auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
  // The end pointer must reach the end of the text, so "80x" fails although 80 was read. "-1" does
  // parse and is stopped by the range.
  return !port.empty() && ec == std::errc() && p == port.data() + port.size() && n >= 1 && n <= 65535;
}

// This text is written by hand apart from the parser, so a new or changed option has to be entered
// here too.
std::string GameUsage() {
  return "usage: ziptumble --profile DIR [--device iphone-x|ipad|android|desktop]\n"
         "                 [--lang English|Japanese|Deutsch|Spanish|Korean|French|Hantai] [--rooms HOST:PORT]\n"
         "                 [--time HOST[:PORT][,HOST[:PORT]...]] [--backend URL] [--files URL] [--reports URL]\n"
         "                 [--headless [--autoplay [--level 1..5]] [--mode rate|friend|event] [--keyword K] [--matches N]\n"
         "                  | --screenshot FILE | --open-url URL]\n"
         "       ziptumble --screenshot FILE --screen NAME [--device D] [--lang L]  |  ziptumble --screen list\n"
         "       ziptumble --help\n"
         "Without --headless or --screenshot the game opens its window.\n"
         "--headless     plays from matchmaking without a window, one line per match: match N: win|lose score S\n"
         "--autoplay     the automatic player plays the turns (else the countdown drops each animal)\n"
         "--level N      how well it plays: 1 sloppy to 5 careful (default: by the opponent's rating)\n"
         "--time         up to three time servers asked in order (port 1123 when none is given)\n"
         "--backend, --files, --reports  the game backend, file server and report server, https://HOST[:PORT]\n"
         "               (http://HOST[:PORT] only when HOST is this machine)\n"
         "--keyword K    the friend room's keyword (--mode friend)\n"
         "--screenshot   draws the title into FILE (PNG) and exits; needs no display and no services\n"
         "--screen       with --screenshot, draws the gallery's screen NAME in its known state instead,\n"
         "               on an in-memory device (no --profile); \"--screen list\" prints the names\n"
         "--open-url     hands a room or partner link to the game running on this profile and exits,\n"
         "               or opens the game with it when none runs\n"
         "Headless runs also read ZT_TIME_SCALE, ZT_TIMEOUT and ZT_DUMP_TOWERS (see the README).\n";
}

// A repeated option keeps its last value, though the earlier ones are checked as well. Help wins
// over whatever follows it, but an error before it is reported first.
ParseResult ParseGameOptions(const std::vector<std::string>& args) {
  GameOptions o;
  bool modeGiven = false, matchesGiven = false, levelGiven = false;
  auto fail = [](std::string msg) { return ParseResult{std::nullopt, false, std::move(msg)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") return {std::nullopt, true, {}};
    if (a == "--headless") {
      o.headless = true;
      continue;
    }
    if (a == "--autoplay") {
      o.autoplay = true;
      continue;
    }
    // Names are checked before values, so a misspelt last option is called unknown, not short of a
    // value. A name added here also needs its own branch below, or it would be read as --matches.
    if (a != "--profile" && a != "--device" && a != "--lang" && a != "--rooms" && a != "--time" && a != "--mode" && a != "--keyword" &&
        a != "--matches" && a != "--screenshot" && a != "--screen" && a != "--level" && a != "--open-url" &&
        !ServiceUrlOption(o, a))
      return fail("unknown option " + a);
    // Refusing empty values lets Conflict read an empty field as "not given".
    if (i + 1 >= args.size() || args[i + 1].empty()) return fail(a + " needs a value");
    // The next argument is taken whatever it looks like: "--profile --help" names a profile
    // "--help".
    const std::string& v = args[++i];
    if (std::string* url = ServiceUrlOption(o, a)) {
      if (!IsServiceBaseUrl(v)) return fail(a + " wants http://HOST[:PORT] or https://HOST[:PORT], not \"" + v + "\"");
      if (const std::string why = platform::PlainHttpRefusal(v); !why.empty()) return fail(a + ": " + why);
      *url = v;
    } else if (a == "--profile") {
      o.profileDir = v;
    } else if (a == "--device") {
      if (!platform::DevicePreset(v)) return fail("--device must be iphone-x, ipad, android or desktop");
      o.device = v;
    } else if (a == "--lang") {
      if (!KnownLanguage(v)) return fail("--lang must be English, Japanese, Deutsch, Spanish, Korean, French or Hantai");
      o.lang = v;
    } else if (a == "--rooms") {
      if (!headless::SplitHostPort(v)) return fail("--rooms wants HOST:PORT, not \"" + v + "\"");
      o.rooms = v;
    } else if (a == "--time") {
      o.timeServers = SplitTimeServers(v);
      // An empty list can only mean a refused value, because good text yields at least one
      // address.
      if (o.timeServers.empty()) return fail("--time wants one to three HOST[:PORT] separated by commas, not \"" + v + "\"");
    } else if (a == "--keyword") {
      o.keyword = v;
    } else if (a == "--level") {
      levelGiven = true;
      const std::optional<int> level = headless::ParseBotLevel(v);
      if (!level) return fail(headless::BadBotLevelMessage(v));
      o.level = *level;
    } else if (a == "--screenshot") {
      o.screenshot = v;
    } else if (a == "--screen") {
      o.screen = v;
    } else if (a == "--open-url") {
      // The link travels as one line to the running game.
      if (v.size() > platform::kMaxLinkLineBytes) return fail("--open-url takes a link of at most " + std::to_string(platform::kMaxLinkLineBytes) + " bytes");
      // Unsigned bytes keep UTF-8 text acceptable: as a negative char, a byte from 0x80 up would
      // count as below 0x20.
      for (unsigned char c : v)
        if (c < 0x20 || c == 0x7f) return fail("--open-url takes a link without control characters");
      o.openUrl = v;
    } else if (a == "--mode") {
      modeGiven = true;
      if (v == "rate") o.mode = PlayMode::Rate;
      else if (v == "friend") o.mode = PlayMode::Friend;
      else if (v == "event") o.mode = PlayMode::Event;
      else return fail("--mode must be rate, friend or event");
    } else {
      // Only --matches gets here, the name check having stopped everything else. "3x", "0" and
      // numbers too large for an int are all refused.
      matchesGiven = true;
      int n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || p != v.data() + v.size() || n < 1) return fail("--matches needs a positive number");
      o.matches = n;
    }
  }
  if (std::string why = Conflict(o, modeGiven, matchesGiven, levelGiven); !why.empty()) return fail(why);
  return {o, false, {}};
}

}  // namespace zt::app
