// Frames that would change nothing on screen are skipped, and no other frame is: the frame's
// list, built headless from the scene data, changes with anything that shows (a position,
// a scale, a colour, a text, an active flag, the drawing order, a running tween) and stays
// the same when nothing does; in a window, a changed frame reaches the screen at once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "app/frontend/game_window.h"
#include "app/frontend/scene_renderer.h"
#include "tests/app/frontend/camera_scene.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/sprite_renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/animals/animal_templates.h"
#include "match/game_scene_names.h"
#include "tests/app/frontend/dummy_window.h"
#include "tests/app/title_runtime.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app {
namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr float kFrame = 1.0f / 60.0f;

// A camera, an animal in the world, and a canvas with a panel and a label over it.
class ListedScene : public ::testing::Test {
 public:
  void SetUp() override {
    rt = testing::CameraScene(camera);
    ASSERT_TRUE(rt) << "the animal catalogue did not load";
    animal = rt->Instantiate("animal0", {0.5f, -1.0f});
    ASSERT_NE(animal, nullptr);
    engine::GameObject& canvasObject = rt->CreateObject("Canvas");
    canvas = canvasObject.AddComponent<engine::Canvas>();
    engine::GameObject& panelObject = rt->CreateObject("Panel", &canvasObject.transform());
    panelObject.transform().SetPosition({200, 600});
    panel = panelObject.AddComponent<engine::Image>();
    panel->size = {300, 100};
    panel->color = engine::Color::FromBytes(200, 80, 40);
    engine::GameObject& labelObject = rt->CreateObject("Label", &canvasObject.transform());
    labelObject.transform().SetPosition({200, 600});
    label = labelObject.AddComponent<engine::Label>();
    label->text = "Your turn";
    label->size = {300, 60};
    // A second canvas's panel over the first, where they cross.
    engine::GameObject& topObject = rt->CreateObject("Top");
    top = topObject.AddComponent<engine::Canvas>();
    top->sortingOrder = 1;
    engine::GameObject& badge = rt->CreateObject("Badge", &topObject.transform());
    badge.transform().SetPosition({300, 620});
    badge.AddComponent<engine::Image>()->size = {100, 100};
    rt->Tick(kFrame);
  }
  uint64_t Listed() { return renderer.Build(*rt).hash(); }

  SceneRenderer renderer{nullptr, kFont};
  std::unique_ptr<engine::Runtime> rt;
  engine::Camera* camera = nullptr;
  engine::GameObject* animal = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::Canvas* top = nullptr;
  engine::Image* panel = nullptr;
  engine::Label* label = nullptr;
};

TEST_F(ListedScene, AFrameWithoutChangeListsTheSamePicture) {
  const uint64_t first = Listed();
  for (int i = 0; i < 10; ++i) rt->Tick(kFrame);
  EXPECT_EQ(Listed(), first);
  EXPECT_EQ(Listed(), first) << "listing twice changes nothing";
}

TEST_F(ListedScene, EveryVisibleChangeChangesTheList) {
  struct Case {
    const char* what;
    std::function<void(ListedScene&)> change;
  };
  const Case cases[] = {
      {"an animal moved", [](ListedScene& s) { s.animal->transform().Translate({0.01f, 0.0f}); }},
      {"an animal turned", [](ListedScene& s) { s.animal->transform().SetRotation(3.0f); }},
      {"an animal hidden", [](ListedScene& s) { s.animal->SetActive(false); }},
      {"a sprite's colour", [](ListedScene& s) { s.animal->GetComponent<engine::SpriteRenderer>()->color.a = 0.5f; }},
      {"the camera moved", [](ListedScene& s) { s.camera->transform().Translate({0.0f, 0.2f}); }},
      {"the sky's colour", [](ListedScene& s) { s.camera->backgroundColor = engine::Color::FromBytes(1, 2, 3); }},
      {"a panel's colour", [](ListedScene& s) { s.panel->color.g += 0.01f; }},
      {"a panel scaled", [](ListedScene& s) { s.panel->transform().SetLocalScale({1.0f, 0.9f}); }},
      {"a panel's size", [](ListedScene& s) { s.panel->size.x += 1.0f; }},
      {"a panel switched off", [](ListedScene& s) { s.panel->SetEnabled(false); }},
      {"a text as long", [](ListedScene& s) { s.label->text = "Your time"; }},
      {"a text's size", [](ListedScene& s) { s.label->fontSize += 1; }},
      {"a text's colour", [](ListedScene& s) { s.label->color = engine::Color::Black(); }},
      {"a label moved", [](ListedScene& s) { s.label->transform().Translate({0.0f, 1.0f}); }},
      {"the canvas hidden", [](ListedScene& s) { s.canvas->gameObject().SetActive(false); }},
      {"the canvases' order", [](ListedScene& s) { s.top->sortingOrder = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint64_t before = Listed();
    c.change(*this);
    EXPECT_NE(Listed(), before);
  }
}

TEST_F(ListedScene, ARunningTweenChangesEveryFrameUntilItEnds) {
  rt->tweens().Move(*animal, {2.0f, -1.0f}, 0.25f);
  uint64_t last = Listed();
  for (int i = 0; i < 15; ++i) {
    rt->Tick(kFrame);
    const uint64_t now = Listed();
    EXPECT_NE(now, last) << "frame " << i;
    last = now;
  }
  rt->Tick(kFrame);
  rt->Tick(kFrame);
  const uint64_t ended = Listed();
  rt->Tick(kFrame);
  EXPECT_EQ(Listed(), ended) << "a finished tween leaves the picture still";
}

TEST(ListedTitle, TheIdleTitleListsTheSamePicture) {
  zt::testing::TempDir dir;
  GameOptions options;
  options.profileDir = (dir.path() / "p").string();
  options.rooms = "127.0.0.1:9";
  auto rt = testing::TitleRuntime(options);
  ASSERT_TRUE(rt);
  ASSERT_EQ(rt->activeScene().name(), match::scene_names::kTitleScene);
  rt->Advance(2.0f);  // past the buttons' entrance
  SceneRenderer renderer(nullptr, kFont);
  const DrawList& list = renderer.Build(*rt);
  const uint64_t idle = list.hash();
  ASSERT_GT(list.items().size(), 20u) << "the title draws its buttons and texts";
  rt->Advance(1.0f);
  EXPECT_EQ(renderer.Build(*rt).hash(), idle);
}

// The window on SDL's dummy driver with a software renderer, whose pixels a test reads.
class WindowFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions options;
    options.profileDir = (dir_.path() / "p").string();
    options.rooms = "127.0.0.1:9";
    rt = testing::TitleRuntime(options);
    ASSERT_TRUE(rt);
    rt->Advance(2.0f);
    ASSERT_TRUE(window.ok()) << SDL_GetError();
    // The title's login fails on a worker thread in real time while game time here runs at
    // once, so its spinner may still turn: a first window waits for a title that holds still,
    // and each test starts with a window of its own that has drawn nothing yet.
    game = std::make_unique<GameWindow>(*rt, window.renderer(), GameWindowOptions{kFont});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (DrawnAfter(3) != 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(DrawnAfter(3), 0) << "the title never came to rest";
    game = std::make_unique<GameWindow>(*rt, window.renderer(), GameWindowOptions{kFont});
  }
  int64_t DrawnAfter(int frames) {
    const int64_t before = game->costs().drawn;
    for (int i = 0; i < frames; ++i) game->Frame(kFrame);
    return game->costs().drawn - before;
  }
  // The window's pixel at a game screen point, as last presented.
  SDL_Color PixelAt(engine::Vec2 screen) {
    const engine::Vec2 p = window.WindowPixel(rt->screenSize(), screen);
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(window.renderer()));
    SDL_Color c{};
    if (!surface || surface->format->BytesPerPixel != 4) return c;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<int>(p.y) * surface->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + static_cast<int>(p.x) * 4, 4);
    SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
    return c;
  }
  engine::Image* Play() {
    engine::GameObject* go = rt->Find("PlayButton");
    return go ? go->GetComponent<engine::Image>() : nullptr;
  }

  zt::testing::TempDir dir_;
  std::unique_ptr<engine::Runtime> rt;
  testing::DummyWindow window{506, 900};
  std::unique_ptr<GameWindow> game;
};

TEST_F(WindowFrames, OnlyAChangedFrameIsDrawnAndItReachesTheScreen) {
  engine::Image* play = Play();
  ASSERT_NE(play, nullptr);
  const engine::Vec2 centre = play->screenRect()->center;
  EXPECT_EQ(DrawnAfter(1), 1) << "the first frame is drawn";
  EXPECT_EQ(DrawnAfter(30), 0) << "an idle title draws nothing new";
  const SDL_Color before = PixelAt(centre);

  play->color = engine::Color::FromBytes(40, 255, 40);
  EXPECT_EQ(DrawnAfter(1), 1);
  const SDL_Color after = PixelAt(centre);
  EXPECT_GT(std::abs(after.r - before.r) + std::abs(after.g - before.g) + std::abs(after.b - before.b), 60)
      << "the new colour is on screen, not the old picture";
  EXPECT_EQ(DrawnAfter(10), 0);

  // Drawn again from scratch, the screen shows what the skipped frames left on it.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  game->Handle(exposed);
  EXPECT_EQ(DrawnAfter(1), 1);
  const SDL_Color redrawn = PixelAt(centre);
  EXPECT_EQ(redrawn.r, after.r);
  EXPECT_EQ(redrawn.g, after.g);
  EXPECT_EQ(redrawn.b, after.b);
}

TEST_F(WindowFrames, AWindowThatLostItsPictureIsDrawnAgain) {
  DrawnAfter(2);
  for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    game->Handle(e);
    EXPECT_EQ(DrawnAfter(3), 1) << "window event " << static_cast<int>(event);
  }
  SDL_Event reset{};
  reset.type = SDL_RENDER_TARGETS_RESET;
  game->Handle(reset);
  EXPECT_EQ(DrawnAfter(3), 1);
}

TEST_F(WindowFrames, DrawingEveryFrameOnRequest) {
  GameWindowOptions options{kFont};
  options.drawEveryFrame = true;
  GameWindow every(*rt, window.renderer(), options);
  for (int i = 0; i < 5; ++i) every.Frame(kFrame);
  EXPECT_EQ(every.costs().drawn, 5);
  EXPECT_EQ(every.costs().frames, 5);
}

}  // namespace
}  // namespace zt::app
