#include "app/frontend/game_window.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <time.h>

#include "backup/back_up_aciton_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/interface_raycast.h"
#include "match/animal_generator.h"
#include "match/director/game_director.h"
#include "title/title_manager.h"
#include "match/game_scene_names.h"

namespace zt::app {

namespace {

// The window's height on a desktop monitor, when the monitor has room for it.
constexpr int kPreferredHeight = 900;
constexpr float kShortestFrame = 1.0f / 60.0f;
// Longer stalls (a dragged window) count as one slow frame, not a burst of physics.
constexpr float kLongestFrame = 0.1f;
constexpr int64_t kFramesPerCostLine = 300;

// The process's processor time: what a frame costs, including a software GL's own threads.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

engine::GameObject* InterfaceObjectAt(engine::Runtime& runtime, engine::Vec2 screen) {
  engine::Graphic* hit = engine::RaycastInterface(runtime, screen);
  return hit ? &hit->gameObject() : nullptr;
}

}  // namespace

GameWindow::GameWindow(engine::Runtime& runtime, SDL_Renderer* renderer, GameWindowOptions options)
    : runtime_(runtime),
      renderer_(renderer),
      scene_(renderer, std::move(options.fontPath)),
      input_(runtime.screenSize(), options.touchDevice),
      drawEveryFrame_(options.drawEveryFrame),
      logFrameCosts_(options.logFrameCosts) {
  if (options.logShownTexts) shownTexts_.emplace();
  const engine::Vec2 screen = runtime.screenSize();
  SDL_RenderSetLogicalSize(renderer, static_cast<int>(screen.x), static_cast<int>(screen.y));
  // Scene changes at the level the title leaves on, so a person (or a test) sees the game move on.
  runtime.OnSceneLoaded([&log = runtime.log()](engine::Scene& scene) { log.Info("window: showing " + scene.name()); });
}

void GameWindow::Handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    closed_ = true;
    return;
  }
  if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED: SetBackground(true); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: SetBackground(false); break;
      case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
      // What the window showed may be gone or stretched: only a new picture puts it right.
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED: mustDraw_ = true; break;
      default: break;
    }
    return;
  }
  if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) mustDraw_ = true;
  if (e.type == SDL_APP_WILLENTERBACKGROUND) SetBackground(true);
  if (e.type == SDL_APP_DIDENTERFOREGROUND) SetBackground(false);
  // The Android back key; the director itself knows when it leaves.
  if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_AC_BACK && !e.key.repeat) {
    if (match::GameDirector* director = match::GameDirector::Find(runtime_)) director->BackKeyPressed();
    if (title::TitleManager* title = title::TitleManager::Find(runtime_); title && title->BackKeyPressed()) closed_ = true;
  }
  if (textInput_.Handle(e)) return;
  const PointerEdge edge = input_.Handle(e, runtime_.input());
  switch (edge.kind) {
    case PointerEdge::Kind::Press: PointerPressed(edge.screen); break;
    case PointerEdge::Kind::Move: PointerMoved(edge.screen); break;
    case PointerEdge::Kind::Release: PointerReleased(edge.screen); break;
    case PointerEdge::Kind::Wheel: engine::PointerScroll::Wheel(runtime_, edge.screen, edge.notches); break;
    case PointerEdge::Kind::None: break;
  }
}

void GameWindow::SetBackground(bool background) {
  // Only changes count: the match measures each absence from its start to its end.
  if (background == background_) return;
  background_ = background;
  if (background) {
    input_.CancelTouches(runtime_.input());
    pressedOn_.reset();
    scroll_.Cancel();
  }
  runtime_.SetApplicationPaused(background);
}

void GameWindow::PointerPressed(engine::Vec2 screen) {
  engine::GameObject* target = InterfaceObjectAt(runtime_, screen);
  textInput_.PointerPressed(target);
  pressedOn_ = target ? target->weak() : engine::ObjectRef{};
  scroll_.Press(runtime_, screen);
}

void GameWindow::PointerMoved(engine::Vec2 screen) {
  // Once the press drags a list it is no longer a click on the row it began on.
  if (scroll_.Move(runtime_, screen)) pressedOn_.reset();
}

void GameWindow::PointerReleased(engine::Vec2 screen) {
  // A press that slid off its element, or a drag from the stage ending on a button, clicks nothing.
  const auto pressed = pressedOn_.lock();
  pressedOn_.reset();
  if (scroll_.Release(runtime_, screen)) return;
  const bool clicked = pressed && !pressed->destroyed() && InterfaceObjectAt(runtime_, screen) == pressed.get();
  if (clicked) engine::ClickInterfaceAt(runtime_, screen);
  textInput_.Update(runtime_);  // a field the click focused takes typing at once
}

void GameWindow::ReportMatch() {
  engine::GameObject* go = runtime_.Find(match::scene_names::kAnimalGenerator);
  const auto* match = go ? go->GetComponent<match::AnimalGenerator>() : nullptr;
  if (!match) return;
  // Every match has a scene, and so a controller, of its own.
  if (reportedMatch_.lock().get() != go) {
    reportedMatch_ = go->weak();
    reportedStart_ = reportedEnd_ = false;
  }
  if (!reportedStart_ && match->isGameStarted) {
    reportedStart_ = true;
    runtime_.log().Info("window: the match begins");
  }
  if (!reportedEnd_ && match->isGameEnded) {
    reportedEnd_ = true;
    runtime_.log().Info(std::string("window: the result shows: ") + (match->gameWin ? "win" : "lose"));
  }
}

void GameWindow::Frame(float dt) {
  const double physicsBefore = runtime_.fixedStepSeconds();
  const double t0 = CpuSeconds();
  runtime_.Tick(dt);
  ReportMatch();
  textInput_.Update(runtime_);
  const double t1 = CpuSeconds();
  scene_.SetTyping(textInput_.focused(), textInput_.composition());
  const uint64_t hash = scene_.Build(runtime_).hash();
  const double listed = CpuSeconds();
  double rendered = listed;
  const bool draw = mustDraw_ || drawEveryFrame_ || hash != shownHash_;
  if (draw) {
    scene_.Render();
    rendered = CpuSeconds();
    SDL_RenderPresent(renderer_);
    shownHash_ = hash;
    mustDraw_ = false;
  }
  const double t2 = CpuSeconds();
  costs_.listing += listed - t1;
  costs_.presenting += t2 - rendered;
  const double physics = runtime_.fixedStepSeconds() - physicsBefore;
  ++costs_.frames;
  costs_.drawn += draw ? 1 : 0;
  costs_.physics += physics;
  costs_.logic += t1 - t0 - physics;
  costs_.drawing += t2 - t1;
  if (shownTexts_) shownTexts_->Report(runtime_);
  if (logFrameCosts_ && costs_.frames - reported_.frames >= kFramesPerCostLine) ReportCosts();
}

void GameWindow::ReportCosts() {
  const double frames = static_cast<double>(costs_.frames - reported_.frames);
  auto ms = [&](double now, double before) { return std::to_string((now - before) / frames * 1e3).substr(0, 5); };
  runtime_.log().Info("window: frame cost over " + std::to_string(costs_.frames - reported_.frames) + " frames, " +
                      std::to_string(costs_.drawn - reported_.drawn) + " drawn: logic " +
                      ms(costs_.logic, reported_.logic) + " ms, physics " + ms(costs_.physics, reported_.physics) +
                      " ms, drawing " + ms(costs_.drawing, reported_.drawing) + " ms a frame (listing " +
                      ms(costs_.listing, reported_.listing) + ", presenting " +
                      ms(costs_.presenting, reported_.presenting) + ")");
  reported_ = costs_;
}

void GameWindow::Run() {
  using Clock = std::chrono::steady_clock;
  const auto shortest = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kShortestFrame));
  auto last = Clock::now();
  // The backup's "erase this device" ends the app, as it quits on a phone.
  while (!closed_ && !runtime_.services().Get<backup::QuitRequest>()) {
    // No more than 60 frames a second, without vertical sync too (a virtual display). The
    // wait is for events: one wakes the loop at once and is handled as it comes.
    const auto due = last + shortest;
    SDL_Event e;
    for (auto now = Clock::now(); !closed_ && now < due; now = Clock::now()) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
      if (ms <= 0) {
        std::this_thread::sleep_until(due);  // less than a millisecond: SDL waits in whole ones
        break;
      }
      if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) Handle(e);
    }
    while (!closed_ && SDL_PollEvent(&e)) Handle(e);
    if (closed_) break;
    const auto now = Clock::now();
    const float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
    last = now;
    Frame(dt);
  }
}

int PlayInWindow(engine::Runtime& runtime, const GameWindowOptions& options) {
  // Fingers are read as fingers and the mouse as the mouse; neither may come twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The input method draws its own composition: the game shows only committed text.
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "ziptumble: SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  // A phone-shaped window that fits the monitor; the player may resize it.
  const engine::Vec2 screen = runtime.screenSize();
  int height = kPreferredHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) height = std::min(height, usable.h * 9 / 10);
  const int width = static_cast<int>(screen.x * static_cast<float>(height) / screen.y);
  SDL_Window* window = SDL_CreateWindow("ziptumble", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "ziptumble: no window: %s\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 1;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) runtime.log().Info(std::string("window: drawing with ") + info.name);
  {
    GameWindow game(runtime, renderer, options);
    game.Run();
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}

}  // namespace zt::app
