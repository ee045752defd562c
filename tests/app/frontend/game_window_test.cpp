// The window front end as a person meets it: pointer events from SDL, through SDL's own
// mapping of a window that is not the game's screen size, reach the element drawn there,
// drag the hanging animal, and focus changes send the app to the background and back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/frontend/game_window.h"
#include "app/game_setup.h"
#include "engine/component.h"
#include "engine/ui/image.h"
#include "match/game_scene_names.h"
#include "match/remote_calls.h"
#include "tests/app/frontend/dummy_window.h"
#include "tests/match/two_client_harness.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app {
namespace {

using engine::Vec2;
using testing::DummyWindow;
namespace names = match::scene_names;

// Plays the game through a DummyWindow and reads the effect from the runtime: the active scene,
// the hanging animal or the notices a component heard. A target starts as a game screen point,
// WindowPixel turns it into a window pixel, and the front end has to map it back, so a wrong scale
// or bar offset makes a press miss. Pushed events wait in SDL's queue until Deliver hands them to
// GameWindow::Handle, and effects in the game then need a frame or tick to show.
constexpr float kFrame = 1.0f / 60.0f;

// Gives {-1, -1} for an object that is missing or has no rectangle, which a caller can tell from a
// real place on the screen. The result is a game screen point and still has to go through
// WindowPixel.
Vec2 CentreOf(engine::Runtime& rt, std::string_view object) {
  engine::GameObject* go = rt.Find(object);
  if (!go) return {-1, -1};
  const auto rect = go->GetComponent<engine::Graphic>()->screenRect();
  return rect ? rect->center : Vec2{-1, -1};
}

// The game as main() builds it, on the title and past the title's first 0.3 s.
class TitleInWindow : public ::testing::Test {
 protected:
  // Returns null when the runtime cannot be created. Each call takes its own profile folder, p0,
  // p1 and so on, so one case's saved state does not reach the next.
  std::unique_ptr<engine::Runtime> OpenTitle() {
    GameOptions options;
    options.profileDir = (dir_.path() / ("p" + std::to_string(profiles_++))).string();
    options.rooms = "127.0.0.1:9";
    auto rt = CreateGameRuntime(options);
    if (!rt) return nullptr;
    rt->log().SetSink({});
    rt->LoadSceneNow("BootScene");
    // Gives the boot scene at most 60 frames, one second of game time. The loop also ends if the
    // title has not come by then, so the scene's name is worth asserting afterwards.
    for (int i = 0; i < 60 && rt->activeScene().name() != names::kTitleScene; ++i) rt->Tick(kFrame);
    rt->Advance(0.5f);
    return rt;
  }
  // Clicks (press and release) at a window pixel and runs a frame.
  static void ClickAt(DummyWindow& window, GameWindow& game, Vec2 pressPixel, Vec2 releasePixel) {
    // Both events are queued before Deliver, so press and release reach the game within one frame,
    // in that order. Two pixels let a test press in one place and release in another.
    window.MouseButton(pressPixel, true);
    window.MouseButton(releasePixel, false);
    window.Deliver([&](const SDL_Event& e) { game.Handle(e); });
    game.Frame(kFrame);
  }

  zt::testing::TempDir dir_;
  int profiles_ = 0;
};

TEST_F(TitleInWindow, PlayStartsTheMatchWhereItIsDrawnInAnyWindow) {
  struct Case {
    const char* what;
    int width, height;
    int resizeWidth = 0, resizeHeight = 0;  // after the game window is set up
  };
  // With a screen of 720 by 1280, the 1000 by 700 window scales by min(1.389, 0.547) = 0.547; the
  // picture is about 394 wide and leaves bars of about 303 on the left and right. The 500 by 1200
  // window scales by 0.694 and leaves about 156 above and below.
  const Case cases[] = {
      {"the screen's own size", 720, 1280},
      {"the window main opens", 506, 900},
      {"a quarter of the screen", 360, 640},
      {"wider than the screen: bars left and right", 1000, 700},
      {"taller than the screen: bars above and below", 500, 1200},
      {"resized after it opened", 506, 900, 900, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rt = OpenTitle();
    ASSERT_TRUE(rt);
    ASSERT_EQ(rt->activeScene().name(), names::kTitleScene);
    DummyWindow window(c.width, c.height);
    ASSERT_TRUE(window.ok()) << SDL_GetError();
    GameWindow game(*rt, window.renderer(), {});
    // Done after the GameWindow is built, so a mapping worked out once at the start would miss the
    // button.
    if (c.resizeWidth) window.Resize(c.resizeWidth, c.resizeHeight);
    const Vec2 screen = rt->screenSize();
    const Vec2 play = CentreOf(*rt, "PlayButton");
    ASSERT_GT(play.x, 0.0f);

    // Well above the button (on the title text): nothing starts.
    const Vec2 above = window.WindowPixel(screen, {play.x, play.y + 300.0f});
    ClickAt(window, game, above, above);
    // Time for a scene change to happen, so a title still active means the click did nothing,
    // rather than nothing yet.
    rt->Advance(0.2f);
    EXPECT_EQ(rt->activeScene().name(), names::kTitleScene);

    const Vec2 middle = window.WindowPixel(screen, play);
    ClickAt(window, game, middle, middle);
    rt->Advance(0.2f);
    EXPECT_EQ(rt->activeScene().name(), names::kGameScene);
  }
}

TEST_F(TitleInWindow, AClickNeedsPressAndReleaseOnTheSameElement) {
  auto rt = OpenTitle();
  ASSERT_TRUE(rt);
  DummyWindow window(506, 900);
  ASSERT_TRUE(window.ok()) << SDL_GetError();
  GameWindow game(*rt, window.renderer(), {});
  const Vec2 screen = rt->screenSize();
  const Vec2 play = window.WindowPixel(screen, CentreOf(*rt, "PlayButton"));
  const Vec2 away = window.WindowPixel(screen, {screen.x * 0.5f, screen.y * 0.9f});

  ClickAt(window, game, play, away);  // pressed on Play, slid off
  ClickAt(window, game, away, play);  // a drag that ends on Play
  rt->Advance(0.2f);
  EXPECT_EQ(rt->activeScene().name(), names::kTitleScene);

  // A proper click afterwards shows that the button works and that the two broken ones left no
  // press behind.
  ClickAt(window, game, play, play);
  rt->Advance(0.2f);
  EXPECT_EQ(rt->activeScene().name(), names::kGameScene);
}

// Records the runtime's background and foreground notices.
class PauseLog final : public engine::Component {
 public:
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
  std::vector<bool> calls;
};

TEST(GameWindowFocus, EachAbsenceIsOneTripToTheBackgroundAndBack) {
  engine::RuntimeOptions o;
  o.screenSize = {720, 1280};
  engine::Runtime rt(o);
  rt.log().SetSink({});
  auto* log = rt.CreateObject("PauseLog").AddComponent<PauseLog>();
  rt.Tick(kFrame);  // started components hear the notices
  DummyWindow window(360, 640);
  ASSERT_TRUE(window.ok()) << SDL_GetError();
  GameWindow game(rt, window.renderer(), {});
  auto send = [&](std::initializer_list<Uint8> events) {
    for (Uint8 e : events) window.Window(e);
    window.Deliver([&](const SDL_Event& e) { game.Handle(e); });
  };

  send({SDL_WINDOWEVENT_FOCUS_GAINED});  // a window that opens focused was never away
  EXPECT_TRUE(log->calls.empty());
  // Three events of two kinds make up one absence and must give a single notice.
  send({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST});
  EXPECT_EQ(log->calls, (std::vector<bool>{true}));
  EXPECT_TRUE(game.inBackground());
  send({SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_GAINED});
  EXPECT_EQ(log->calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(game.inBackground());

  send({SDL_WINDOWEVENT_CLOSE});
  EXPECT_TRUE(game.closed());
}

// A two-client match whose first client is played through a window.
class MatchInWindow : public ::testing::TestWithParam<const char*> {
 protected:
  static match::testing::HarnessOptions Devices(const char* deviceA) {
    match::testing::HarnessOptions o;
    o.deviceA = deviceA;
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(window.ok()) << SDL_GetError();
    GameWindowOptions options;
    options.touchDevice = h.IsTouch(0);
    game = std::make_unique<GameWindow>(h.rt(0), window.renderer(), options);
    ASSERT_TRUE(h.StartMatch());
    ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 20.0));
  }
  void Deliver() {
    window.Deliver([&](const SDL_Event& e) { game->Handle(e); });
  }
  Vec2 Pixel(Vec2 screen) { return window.WindowPixel(h.rt(0).screenSize(), screen); }
  // Call it while an animal is hanging, as OwnTopAnimal is dereferenced without a test.
  float HangingX() { return h.gen(0).OwnTopAnimal()->transform().position().x; }

  // Members are built in this order and destroyed in reverse, so the GameWindow goes before the
  // window and the runtime it was given. Devices is static because it runs here, before the
  // fixture is fully built.
  match::testing::TwoClientHarness h{Devices(GetParam())};
  DummyWindow window{400, 600};
  std::unique_ptr<GameWindow> game;
};

TEST_P(MatchInWindow, TheHangingAnimalFollowsTheMouseAndDropsWhereLetGo) {
  const Vec2 from = h.ScreenAt(0, 0.0f), to = h.ScreenAt(0, 1.2f);
  window.MouseButton(Pixel(from), true);
  Deliver();
  // The press gets a tick of its own before the move, as in a drag that is spread over frames.
  h.Tick();
  window.MouseMove(Pixel(to), true);
  Deliver();
  h.Tick();
  h.Tick();
  // One window pixel is a few hundredths of a unit at this size.
  EXPECT_NEAR(HangingX(), 1.2f, 0.06f);
  window.MouseButton(Pixel(to), false);
  Deliver();
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).score == 1; }, 3.0)) << "the release dropped the animal";
  // createdAnimals holds weak references, hence the lock. The limit is wider than the 0.06 above
  // because the animal has fallen since it was let go.
  EXPECT_NEAR(h.gen(0).createdAnimals.back().lock()->transform().position().x, 1.2f, 0.15f);
}

TEST_P(MatchInWindow, TheRotateButtonTurnsTheAnimalAndDropsNothing) {
  h.Advance(0.5);  // the rotate control moves in at the turn's start
  const float before = h.gen(0).OwnTopAnimal()->transform().rotation();
  const Vec2 rotate = Pixel(CentreOf(h.rt(0), names::kRotateButton));
  window.MouseButton(rotate, true);
  window.MouseButton(rotate, false);
  Deliver();
  // Leaves 0.4 s for the turn to finish. One tap is expected to turn by -45 degrees, so an animal
  // at 90 ends at 45.
  h.Advance(0.4);
  ASSERT_NE(h.gen(0).OwnTopAnimal(), nullptr) << "a tap on a button is no drop";
  EXPECT_EQ(h.gen(0).score, 0);
  EXPECT_NEAR(match::testing::AngleDifference(h.gen(0).OwnTopAnimal()->transform().rotation(), before - 45.0f), 0.0f,
              0.5f);
}

INSTANTIATE_TEST_SUITE_P(Devices, MatchInWindow, ::testing::Values("desktop", "iphone-x"));

TEST(MatchInWindowTouch, FingersDragAndDropOnATouchDevice) {
  match::testing::HarnessOptions o;
  o.deviceA = "iphone-x";
  match::testing::TwoClientHarness h(o);
  DummyWindow window(300, 700);
  ASSERT_TRUE(window.ok()) << SDL_GetError();
  GameWindowOptions options;
  options.touchDevice = true;
  GameWindow game(h.rt(0), window.renderer(), options);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 20.0));
  auto deliver = [&] { window.Deliver([&](const SDL_Event& e) { game.Handle(e); }); };
  auto pixel = [&](Vec2 screen) { return window.WindowPixel(h.rt(0).screenSize(), screen); };

  const Vec2 from = h.ScreenAt(0, 0.0f), to = h.ScreenAt(0, -1.0f);
  // The same finger id runs from down to up, which makes the three events one drag. Finger divides
  // by the whole window, bars included: pixel 150, 350 in this 300 by 700 window is sent as 0.5,
  // 0.5.
  window.Finger(SDL_FINGERDOWN, 77, pixel(from));
  deliver();
  h.Tick();
  window.Finger(SDL_FINGERMOTION, 77, pixel(to));
  deliver();
  h.Tick();
  EXPECT_NEAR(h.gen(0).OwnTopAnimal()->transform().position().x, -1.0f, 0.06f);
  window.Finger(SDL_FINGERUP, 77, pixel(to));
  deliver();
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).score == 1; }, 3.0)) << "lifting the finger dropped the animal";
}

TEST(MatchInWindowFocus, LosingTheFocusTellsTheOpponentOnceAndComingBackToo) {
  match::testing::TwoClientHarness h;
  DummyWindow window(400, 600);
  ASSERT_TRUE(window.ok()) << SDL_GetError();
  GameWindow game(h.rt(0), window.renderer(), {});
  ASSERT_TRUE(h.StartMatch());
  // Recording starts before the focus changes, and heard is a reference, so it also shows calls
  // that arrive later.
  auto& heard = h.Record(1);
  auto send = [&](Uint8 event) {
    window.Window(event);
    window.Deliver([&](const SDL_Event& e) { game.Handle(e); });
    // Time for the call to reach the other client before it is counted.
    h.Advance(0.2);
  };
  send(SDL_WINDOWEVENT_FOCUS_LOST);
  send(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(heard.Named(match::rpc::kGoBackgroundOpponent).size(), 1u);
  send(SDL_WINDOWEVENT_FOCUS_GAINED);
  send(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(heard.Named(match::rpc::kReturnBackgroundOpponent).size(), 1u);
  EXPECT_EQ(h.rt(0).activeScene().name(), names::kGameScene) << "a short absence keeps the match";
}

}  // namespace
}  // namespace zt::app
