// ziptumble-bot: a headless client that joins matchmaking like a player and plays with the
// AutoPlayer; the practice opponent for a person alone and the load generator for benchmarks.
// Prints `match N: win|lose score S` per finished match and exits 0 after --matches N.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot/bot_options.h"
#include "headless/headless_run.h"
#include "core/device_runtime.h"
#include "match/game_scene_names.h"
#include "match/match_client.h"
#include "platform/enet/enet_room_service.h"

int main(int argc, char** argv) {
  using namespace zt;
  const bot::BotParseResult parsed = bot::ParseBotOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) {
    std::fputs(bot::BotUsage().c_str(), stdout);
    return 0;
  }
  if (!parsed.options) {
    std::fprintf(stderr, "ziptumble-bot: %s\n%s", parsed.error.c_str(), bot::BotUsage().c_str());
    return 2;
  }
  const bot::BotOptions& o = *parsed.options;

  headless::HeadlessOptions run;
  run.mode = o.keyword.empty() ? core::GameModeType::Rate : core::GameModeType::Friend;
  run.keyword = o.keyword;
  run.matches = o.matches;
  run.level = o.level;
  run.autoplay = true;
  headless::ApplyHeadlessEnvironment(run, [](const std::string& why) { std::fprintf(stderr, "ziptumble-bot: %s\n", why.c_str()); });
  // The command line wins over the environment.
  if (o.timeoutSeconds) run.timeoutSeconds = o.timeoutSeconds;
  if (!o.dumpTowersFile.empty()) run.dumpTowersFile = o.dumpTowersFile;

  core::DeviceRuntimeOptions device;
  device.name = "bot";
  device.profileDir = o.profileDir;
  // The bot plays with the mouse, as on a desktop.
  device.deviceKind = "desktop";
  device.seed = std::hash<std::string>{}(o.profileDir);
  platform::EnetRoomServiceOptions rooms;
  rooms.host = o.roomsHost;
  rooms.port = o.roomsPort;
  auto runtime = match::CreateMatchClient(device, [rooms](engine::Runtime& rt) {
    return std::make_shared<platform::EnetRoomService>(rt.log(), rooms);
  });
  if (!runtime) {
    std::fprintf(stderr, "ziptumble-bot: the animal content could not be loaded\n");
    return 1;
  }
  runtime->log().SetLevel(engine::LogLevel::Info);
  // The bot has no title: a match that loses its room service lands in this empty scene and
  // the run goes back to matchmaking from there.
  runtime->RegisterScene(std::string(match::scene_names::kTitleScene), [](engine::Runtime&) {});
  return headless::RunHeadless(*runtime, run);
}
