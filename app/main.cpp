// ziptumble: the game. A window on this desktop (SDL2), or headless with an automatic
// player for tests and load; `--screenshot FILE` draws the title once and exits.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/frontend/scene_renderer.h"
#include "app/frontend/screenshot.h"
#include "app/frontend/sdl_input.h"
#include "app/game_setup.h"
#include "headless/headless_run.h"
#include "engine/ui/interface_raycast.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr float kFrame = 1.0f / 60.0f;

// Ticks the title until it is on screen, then draws it to a PNG.
int Screenshot(zt::engine::Runtime& rt, const std::string& file) {
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "ziptumble: SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  for (int i = 0; i < 30 && rt.activeScene().name() != "TitleScene"; ++i) rt.Tick(kFrame);
  rt.Tick(kFrame);
  const bool ok = zt::app::SaveScreenshot(rt, kFontPath, file);
  TTF_Quit();
  SDL_Quit();
  return ok ? 0 : 1;
}

int Windowed(zt::engine::Runtime& rt) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "ziptumble: SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  const zt::engine::Vec2 screen = rt.screenSize();
  // A phone-shaped window that fits a desktop monitor.
  const float fit = 900.0f / screen.y;
  const int w = static_cast<int>(screen.x * fit), h = static_cast<int>(screen.y * fit);
  SDL_Window* window = SDL_CreateWindow("ziptumble", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "ziptumble: no window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(renderer, static_cast<int>(screen.x), static_cast<int>(screen.y));
  {
    zt::app::SceneRenderer scene(renderer, kFontPath);
    zt::app::SdlInput input;
    auto last = std::chrono::steady_clock::now();
    for (bool running = true; running;) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        input.Handle(e, rt.input(), {static_cast<float>(w), static_cast<float>(h)}, screen);
        // A click on an interface element is the button's; the game sees the same release too.
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT)
          zt::engine::ClickInterfaceAt(rt, rt.input().mousePosition());
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) rt.SetApplicationPaused(true);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) rt.SetApplicationPaused(false);
      }
      const auto now = std::chrono::steady_clock::now();
      // Long stalls (a dragged window) count as one slow frame, not a burst of physics.
      const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
      last = now;
      rt.Tick(dt);
      scene.Draw(rt);
      SDL_RenderPresent(renderer);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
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
  zt::headless::ApplyHeadlessEnvironment(run, [](const std::string& why) { std::fprintf(stderr, "ziptumble: %s\n", why.c_str()); });
  rt.log().SetLevel(zt::engine::LogLevel::Info);
  return zt::headless::RunHeadless(rt, run);
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = zt::app::ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "ziptumble: %s\n%s", parsed.error.c_str(), zt::app::GameUsage().c_str());
    return 2;
  }
  const zt::app::GameOptions& options = *parsed.options;
  auto runtime = zt::app::CreateGameRuntime(options);
  if (!runtime) return 1;
  if (options.headless) return Headless(*runtime, options);
  runtime->LoadSceneNow("BootScene");
  if (!options.screenshot.empty()) return Screenshot(*runtime, options.screenshot);
  return Windowed(*runtime);
}
