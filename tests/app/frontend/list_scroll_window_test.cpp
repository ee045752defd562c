// Lists in the window as a person scrolls them: the record history of a new title, by the
// wheel, by a mouse drag that coasts on after the release, and by a finger; a drag that
// began on a row's button opens nothing.
#include <gtest/gtest.h>

#include <memory>

#include "app/frontend/game_window.h"
#include "app/game_setup.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_list.h"
#include "match/game_scene_names.h"
#include "tests/app/frontend/dummy_window.h"
#include "tests/app/title_runtime.h"
#include "tests/platform/test_support/temp_dir.h"
#include "title/record_history/record_history_director.h"
#include "title/title_scene.h"

namespace zt::app {
namespace {

using engine::Vec2;
using testing::DummyWindow;

constexpr float kFrame = 1.0f / 60.0f;

// Holds the title, its window and the opened record list. Tests queue input on the window and run
// `Frame` to have it acted on; positions go from a name through `Centre` to `Pixel`.
class RecordsInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions options;
    options.profileDir = (dir_.path() / "p").string();
    options.rooms = "127.0.0.1:9";
    options.lang = "English";
    rt_ = testing::TitleRuntime(options);
    ASSERT_TRUE(rt_);
    ASSERT_EQ(rt_->activeScene().name(), match::scene_names::kTitleScene);
    rt_->Advance(0.5f);
    window_ = std::make_unique<DummyWindow>(506, 900);
    ASSERT_TRUE(window_->ok()) << SDL_GetError();
    GameWindowOptions o;
    // Read once here, so `touch_` has to be set before this `SetUp` runs.
    o.touchDevice = touch_;
    game_ = std::make_unique<GameWindow>(*rt_, window_->renderer(), o);
    const Vec2 record = Pixel(Centre(title::names::kRecordButton));
    // Press and release wait together and are both delivered by the one `Frame` below, which makes
    // them a click.
    window_->MouseButton(record, true);
    window_->MouseButton(record, false);
    Frame();
    rt_->Advance(0.6f);
    director_ = rt_->Find(title::RecordHistoryDirector::kObjectName)->GetComponent<title::RecordHistoryDirector>();
    list_ = rt_->Find("Entries")->GetComponent<engine::ScrollList>();
    ASSERT_TRUE(list_);
    // The list opens at its top, with season 7 in view and season 1 still out of it; the tests
    // count their scrolling from here.
    ASSERT_TRUE(Shown("season7"));
    ASSERT_FALSE(Shown("season1"));
  }
  // `name`, or an "object/child/..." path below a shown object.
  Vec2 Centre(std::string_view name) {
    // Without a slash, `substr(0, npos)` keeps the whole name.
    // "season6/EnglishButtons/EntryRankingButton" finds "season6" first and then the rest below
    // it, since rows share the names of their buttons.
    const size_t slash = name.find('/');
    engine::GameObject* go = rt_->Find(name.substr(0, slash));
    if (go && slash != std::string_view::npos) {
      engine::Transform* below = go->transform().Find(name.substr(slash + 1));
      go = below ? &below->gameObject() : nullptr;
    }
    // Negative coordinates stand for an object that is not found or has no rectangle.
    if (!go) return {-1, -1};
    const auto rect = go->GetComponent<engine::Graphic>()->screenRect();
    return rect ? rect->center : Vec2{-1, -1};
  }
  Vec2 Pixel(Vec2 screen) { return window_->WindowPixel(rt_->screenSize(), screen); }
  bool Shown(std::string_view entry) {
    // Looks among inactive objects too, so a row under a hidden parent gives false; so does a name
    // that does not exist.
    engine::GameObject* go = rt_->FindIncludingInactive(entry);
    return go && go->activeInHierarchy();
  }
  void Frame() {
    // Input goes in before the frame runs, so a test can check its effect right after one call.
    window_->Deliver([&](const SDL_Event& e) { game_->Handle(e); });
    game_->Frame(kFrame);
  }
  // Window pixels a row of the list takes.
  float RowPixels() {
    // The view is taken as five rows high, then scaled from game units to window pixels. A view of
    // 1000 on a screen 1800 high, in a window of 900, gives 1000 / 5 * 0.5 = 100.
    const auto view = list_->screenViewport();
    return view ? view->size.y / 5.0f * (window_->SizeInPixels().y / rt_->screenSize().y) : 0.0f;
  }

  bool touch_ = false;
  zt::testing::TempDir dir_;
  // Members are destroyed from the last up: `game_` goes before the window and runtime it was
  // built on, and the runtime before its profile folder.
  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<DummyWindow> window_;
  std::unique_ptr<GameWindow> game_;
  title::RecordHistoryDirector* director_ = nullptr;
  engine::ScrollList* list_ = nullptr;
};

TEST_F(RecordsInWindow, TheWheelStepsToSeasonOneAndBackAndStopsAtTheEnds) {
  // Puts the pointer over a row first, so that the wheel turns above the list.
  window_->MouseMove(Pixel(Centre("season6Title")), false);
  window_->Wheel(1);  // at the top already
  Frame();
  EXPECT_EQ(list_->verticalNormalizedPosition(), 1.0f);
  // Stops at the first notch that shows season 1, and gives up after six.
  for (int i = 0; i < 6 && !Shown("season1"); ++i) {
    window_->Wheel(-1);
    Frame();
  }
  EXPECT_TRUE(Shown("season1"));
  EXPECT_FALSE(Shown("season7"));
  // Twenty notches in a single frame ask for more than the list has; the position must still be
  // exactly 0, the bottom, as 1 is the top.
  for (int i = 0; i < 20; ++i) window_->Wheel(-1);
  Frame();
  EXPECT_EQ(list_->verticalNormalizedPosition(), 0.0f);
  EXPECT_TRUE(Shown("pandaEvent"));  // the last entry
  for (int i = 0; i < 20; ++i) window_->Wheel(1);
  Frame();
  EXPECT_EQ(list_->verticalNormalizedPosition(), 1.0f);
  EXPECT_TRUE(Shown("season7"));
}

TEST_F(RecordsInWindow, AMouseDragFromARowsButtonScrollsCoastsAndOpensNothing) {
  const Vec2 from = Pixel(Centre("season6/EnglishButtons/EntryRankingButton"));
  ASSERT_GT(from.x, 0.0f);
  window_->MouseButton(from, true);
  Frame();
  const float row = RowPixels();
  ASSERT_GT(row, 10.0f);
  // Up by four rows in eight quick frames.
  for (int i = 1; i <= 8; ++i) {
    // Measured from the press, not from the last move: the eighth step is 8 * 0.5 = 4 rows away.
    window_->MouseMove(from - Vec2{0, row * 0.5f * static_cast<float>(i)}, true);
    Frame();
  }
  // Released where the last move ended, so the release itself adds no distance.
  window_->MouseButton(from - Vec2{0, row * 4.0f}, false);
  Frame();
  const float released = list_->scrollOffset().y;
  // A row is 230 list units: four rows make 920, and at least 805 of them must have arrived.
  EXPECT_GT(released, 3.5f * 230.0f);
  EXPECT_FALSE(director_->isRankingView) << "the press began on a ranking button but dragged";
  // Two seconds of frames, after which the velocity must be exactly zero.
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_GT(list_->scrollOffset().y, released + 100.0f) << "the list coasts on after the release";
  EXPECT_EQ(list_->velocity(), Vec2{});
}

class RecordsInWindowTouch : public RecordsInWindow {
 protected:
  void SetUp() override {
    // Has to come before the shared set-up, which copies the flag into the window's options.
    touch_ = true;
    RecordsInWindow::SetUp();
  }
};

TEST_F(RecordsInWindowTouch, AFingerDragsTheListAndATapStillClicks) {
  const Vec2 from = Pixel(Centre("season5Title"));
  const float row = RowPixels();
  window_->Finger(SDL_FINGERDOWN, 5, from);
  Frame();
  for (int i = 1; i <= 10; ++i) {
    window_->Finger(SDL_FINGERMOTION, 5, from - Vec2{0, row * 0.3f * static_cast<float>(i)});
    Frame();
  }
  for (int i = 0; i < 30; ++i) Frame();  // held still: no coasting after this
  window_->Finger(SDL_FINGERUP, 5, from - Vec2{0, row * 3.0f});
  Frame();
  const float released = list_->scrollOffset().y;
  // Ten steps of 0.3 row are three rows, 690 units, give or take 40.
  EXPECT_NEAR(released, 3.0f * 230.0f, 40.0f);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_NEAR(list_->scrollOffset().y, released, 5.0f);
  EXPECT_TRUE(Shown("season1"));

  // A tap on a shown row's button still opens that season's board.
  const Vec2 button = Pixel(Centre("season2/EnglishButtons/EntryRankingButton"));
  window_->Finger(SDL_FINGERDOWN, 6, button);
  window_->Finger(SDL_FINGERUP, 6, button);
  Frame();
  EXPECT_TRUE(director_->isRankingView);
}

}  // namespace
}  // namespace zt::app
