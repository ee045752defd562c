#include "app/game_setup.h"

#include <tuple>
#include <cstdio>
#include <random>

#include "backend/result_reports.h"
#include "core/config/build_settings.h"
#include "core/localisation/localize_manager.h"
#include "headless/host_port.h"
#include "match/match_client.h"
#include "match/stage/ground_setting_director.h"
#include "platform/desktop_links.h"
#include "platform/enet/enet_room_service.h"
#include "title/friend/friend_rooms.h"
#include "title/title_manager.h"

namespace zt::app {

namespace {

// What every game runtime gets once its device stands: the service addresses, the scenes
// and the interface language of --lang.
void SetUpGame(engine::Runtime& runtime, const GameOptions& options) {
  core::BuildSettings settings = core::BuildSettingsOf(runtime);
  if (!options.timeServers.empty()) settings.timeServers = options.timeServers;
  if (!options.backend.empty()) settings.backendUrl = options.backend;
  if (!options.reports.empty()) {
    settings.reportServerUrl = options.reports;
    // The local report server also stands in for the two web forms.
    settings.reportFormUrl = options.reports + "/forms/opponent-report";
    settings.requestFormUrl = options.reports + "/forms/request";
  }
  // One local file server answers for both server choices of the remote configuration.
  if (!options.files.empty()) settings.configFileServerUrl = settings.configFileServerSecondUrl = options.files;
  core::SetBuildSettings(runtime, std::move(settings));
  // Pages open in the desktop's browser; tests that build their own runtime record them instead.
  runtime.services().Set<platform::Links>(std::make_shared<platform::DesktopLinks>(&runtime.log()));
  backend::RegisterResultReports(runtime);
  title::RegisterTitleScene(runtime);
  title::InstallFriendRooms(runtime);
  match::RegisterGroundSettingScene(runtime);
  // Made now, so it reads the stored language before the first scene's captions are written;
  // made during the scene's build it would only wake once the scene stood, in English.
  auto& localize = core::LocalizeManager::Instance(runtime);
  if (!options.lang.empty()) localize.language = localize.stringToMrxLanguage(options.lang);
}

}  // namespace

std::unique_ptr<engine::Runtime> CreateGameRuntime(const GameOptions& options) {
  platform::EnetRoomServiceOptions rooms;
  const auto hostPort = headless::SplitHostPort(options.rooms);
  if (hostPort) std::tie(rooms.host, rooms.port) = *hostPort;
  if (!hostPort) {
    std::fprintf(stderr, "ziptumble: --rooms wants HOST:PORT, not \"%s\"\n", options.rooms.c_str());
    return nullptr;
  }
  core::DeviceRuntimeOptions device;
  device.profileDir = options.profileDir;
  device.deviceKind = options.device;
  // A picture of the title is drawn from the profile alone; no service is asked.
  device.withHttp = options.screenshot.empty();
  // A real device's generator is unpredictable; identifiers drawn from it must differ per install.
  std::random_device entropy;
  device.seed = (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
  auto runtime = match::CreateMatchClient(device, [rooms](engine::Runtime& rt) {
    return std::make_shared<platform::EnetRoomService>(rt.log(), rooms);
  });
  if (!runtime) {
    std::fprintf(stderr, "ziptumble: the animal content could not be loaded\n");
    return nullptr;
  }
  SetUpGame(*runtime, options);
  return runtime;
}

std::unique_ptr<engine::Runtime> CreateOfflineRuntime(const GameOptions& options, core::DeviceRuntimeOptions device,
                                                      const match::RoomServiceFactory& rooms) {
  device.inMemoryStores = true;
  device.withHttp = false;
  device.deviceKind = options.device;
  auto runtime = match::CreateMatchClient(device, rooms);
  if (runtime) SetUpGame(*runtime, options);
  return runtime;
}

}  // namespace zt::app
