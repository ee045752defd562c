#include "app/command_line.h"

#include <charconv>

namespace zt::app {

std::string GameUsage() {
  return "usage: ziptumble --profile DIR [--device iphone-x|ipad|android|desktop] [--lang NAME]\n"
         "                 [--rooms HOST:PORT] [--backend URL]\n"
         "                 [--headless [--autoplay] [--mode rate|friend|event] [--keyword K] [--matches N]]\n"
         "                 [--screenshot FILE]\n";
}

ParseResult ParseGameOptions(const std::vector<std::string>& args) {
  GameOptions o;
  auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--profile" || a == "--device" || a == "--lang" || a == "--rooms" || a == "--backend" ||
               a == "--mode" || a == "--keyword" || a == "--matches" || a == "--screenshot") {
      if (!value(v)) return fail(a + " needs a value");
      if (a == "--profile") o.profileDir = v;
      else if (a == "--device") o.device = v;
      else if (a == "--lang") o.lang = v;
      else if (a == "--rooms") o.rooms = v;
      else if (a == "--backend") o.backend = v;
      else if (a == "--keyword") o.keyword = v;
      else if (a == "--screenshot") o.screenshot = v;
      else if (a == "--mode") {
        if (v == "rate") o.mode = PlayMode::Rate;
        else if (v == "friend") o.mode = PlayMode::Friend;
        else if (v == "event") o.mode = PlayMode::Event;
        else return fail("--mode must be rate, friend or event");
      } else {
        int n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (ec != std::errc() || p != v.data() + v.size() || n < 1) return fail("--matches needs a positive number");
        o.matches = n;
      }
    } else {
      return fail("unknown option " + a);
    }
  }
  if (o.profileDir.empty()) return fail("--profile DIR is required");
  if (o.mode == PlayMode::Friend && o.keyword.empty()) return fail("--mode friend needs --keyword");
  if ((o.autoplay) && !o.headless) return fail("--autoplay needs --headless");
  return {o, {}};
}

}  // namespace zt::app
