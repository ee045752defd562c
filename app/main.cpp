// ziptumble: the game. A window on this desktop (SDL2), or headless with an automatic
// player for tests and load; `--screenshot FILE` draws the title once and exits.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_links.h"
#include "app/frontend/game_window.h"
#include "app/frontend/screenshot.h"
#include "app/frontend/sdl_mixer_audio.h"
#include "app/gallery/screen_gallery.h"
#include "app/game_setup.h"
#include "backend/headless_backend.h"
#include "core/services.h"
#include "core/sound/sound_player.h"
#include "headless/headless_run.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kServicesWaitSeconds = 10.0;

// Ticks the title until it is on screen and settled, then draws it to a PNG.
int Screenshot(zt::engine::Runtime& rt, const std::string& file) {
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "ziptumble: SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  for (int i = 0; i < 30 && rt.activeScene().name() != "TitleScene"; ++i) rt.Tick(kFrame);
  // Half a second, as a person first sees it: the buttons' entrance has ended.
  for (int i = 0; i < 30; ++i) rt.Tick(kFrame);
  const bool ok = zt::app::SaveScreenshot(rt, kFontPath, file);
  TTF_Quit();
  SDL_Quit();
  return ok ? 0 : 1;
}

// Draws a screen of the gallery, on an in-memory device that reaches no service.
int GalleryScreenshot(const zt::app::GameOptions& options) {
  if (options.screen == zt::app::kListScreens) {
    for (const std::string& name : zt::app::gallery::ScreenNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  zt::app::gallery::ScreenOptions shape;
  if (!options.device.empty()) shape.device = options.device;
  if (!options.lang.empty()) shape.lang = options.lang;
  std::string error;
  auto screen = zt::app::gallery::OpenScreen(options.screen, shape, &error);
  if (!screen) {
    std::fprintf(stderr, "ziptumble: %s\n", error.c_str());
    return 2;
  }
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "ziptumble: SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  const bool ok = zt::app::SaveScreenshot(screen->runtime(), kFontPath, options.screenshot);
  TTF_Quit();
  SDL_Quit();
  return ok ? 0 : 1;
}

// Plays matches without a window, straight from matchmaking (no title on the way).
int Headless(zt::engine::Runtime& rt, const zt::app::GameOptions& options) {
  using zt::core::GameModeType;
  zt::headless::HeadlessOptions run;
  run.mode = options.mode == zt::app::PlayMode::Friend  ? GameModeType::Friend
             : options.mode == zt::app::PlayMode::Event ? GameModeType::Event
                                                        : GameModeType::Rate;
  run.keyword = options.keyword;
  run.matches = options.matches;
  run.autoplay = options.autoplay;
  run.level = options.level;
  zt::headless::ApplyHeadlessEnvironment(
      run, [](const std::string& why) { std::fprintf(stderr, "ziptumble: %s\n", why.c_str()); });
  rt.log().SetLevel(zt::engine::LogLevel::Info);
  // With a backend named, the run meets the services as the title would have.
  const bool online = !options.backend.empty();
  if (online) zt::backend::PrepareHeadlessRun(rt, kServicesWaitSeconds);
  const int code = zt::headless::RunHeadless(rt, run);
  if (online) zt::backend::FinishBackendCalls(rt, kServicesWaitSeconds);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = zt::app::ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) {
    std::fputs(zt::app::GameUsage().c_str(), stdout);
    return 0;
  }
  if (!parsed.options) {
    std::fprintf(stderr, "ziptumble: %s\n%s", parsed.error.c_str(), zt::app::GameUsage().c_str());
    return 2;
  }
  const zt::app::GameOptions& options = *parsed.options;
  if (!options.screen.empty()) return GalleryScreenshot(options);
  if (const auto handedOver = zt::app::HandLinkToRunningGame(options)) return *handedOver;
  auto runtime = zt::app::CreateGameRuntime(options);
  if (!runtime) return 1;
  if (options.headless) return Headless(*runtime, options);
  runtime->LoadSceneNow("BootScene");
  if (!options.screenshot.empty()) return Screenshot(*runtime, options.screenshot);
  zt::app::SetUpDesktopLinks(*runtime, options);
  zt::app::GameWindowOptions window;
  window.fontPath = kFontPath;
  window.touchDevice = zt::core::DeviceOf(*runtime).platform != zt::platform::PlatformKind::Other;
  // For tests and support: what the window shows, as log lines.
  if (const char* log = std::getenv("ZT_LOG_SHOWN_TEXT")) window.logShownTexts = *log && std::string(log) != "0";
  // For the window benchmark: what frames cost, and what they cost when every one is drawn.
  if (const char* log = std::getenv("ZT_LOG_FRAME_COSTS")) window.logFrameCosts = *log && std::string(log) != "0";
  if (const char* all = std::getenv("ZT_DRAW_EVERY_FRAME")) window.drawEveryFrame = *all && std::string(all) != "0";
  // Without a sound device the game plays silent through the recording adapter.
  zt::core::sound::EnableSound(*runtime, zt::app::SdlMixerAudio::Open(runtime->log()));
  const int played = zt::app::PlayInWindow(*runtime, window);
  runtime->services().Remove<zt::platform::Audio>();
  return played;
}
