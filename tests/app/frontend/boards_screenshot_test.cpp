// The leaderboard, the record history, the two forms and an emote burst drawn by the software
// renderer in Japanese and English: each panel shows, the own row carries its tint, the
// record lines are written, and the burst's images are drawn where they fly.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "backend/playfab_manager.h"
#include "core/device_runtime.h"
#include "core/localisation/localize_manager.h"
#include "core/ui/pop_up_panel.h"
#include "emotes/emote_director.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "forms/goyoubou_manager.h"
#include "forms/report_form_manager.h"
#include "tests/app/frontend/screen_picture.h"
#include "tests/platform/test_support/temp_dir.h"
#include "title/record_history/record_history_director.h"

namespace zt::app {
namespace {

using testing::Picture;

// One screen to picture, in two steps: build creates its objects while the scene loads, and open
// acts on them after the first frame, as a player's press would. Lambdas in both may share locals
// of the test by reference.
struct Screen {
  const char* name;
  std::function<void(engine::Runtime&, engine::GameObject& canvas)> build;
  std::function<void(engine::Runtime&)> open;
};

// Each test runs once per language, taken from GetParam.
class BoardsScreens : public ::testing::TestWithParam<core::MRXLanguage> {
 protected:
  void SetUp() override {
    // SDL_Init(0) starts no subsystem, so the tests need no display; the pictures come from the
    // software renderer.
    ASSERT_EQ(SDL_Init(0), 0);
    ASSERT_EQ(TTF_Init(), 0);
  }
  void TearDown() override {
    // Runs after the test body, whose runtime is a local and is gone by then, and undoes SetUp in
    // reverse order.
    TTF_Quit();
    SDL_Quit();
  }
  // Returns a runtime with the screen built, opened and settled. The caller keeps it for as long
  // as it uses pointers into the scene.
  std::unique_ptr<engine::Runtime> Show(const Screen& s) {
    auto rt = core::CreateDeviceRuntime({.name = "A", .inMemoryStores = true, .withHttp = false});
    rt->log().SetLevel(engine::LogLevel::Error);
    // Set before the scene loads, so the build step already runs in the tested language.
    core::LocalizeManager::Instance(*rt).language = GetParam();
    // Holds s by reference. Callers pass a temporary, so the scene may be loaded only during Show,
    // not again later through the returned runtime.
    rt->RegisterScene("Screen", [&s](engine::Runtime& r) {
      engine::GameObject& canvas = r.CreateObject("Canvas");
      canvas.AddComponent<engine::Canvas>()->screenSpace = true;
      s.build(r, canvas);
    });
    rt->LoadSceneNow("Screen");
    rt->Tick(1.0f / 60.0f);
    s.open(*rt);
    // 30 frames of 1/60 s give opening animations half a second to finish; the size check on the
    // panels relies on that.
    for (int i = 0; i < 30; ++i) rt->Tick(1.0f / 60.0f);
    return rt;
  }
  // Goes into the picture's file name. Any language but Japanese would be tagged "en", so a third
  // one needs its own case.
  static std::string Tag() { return GetParam() == core::MRXLanguage::Japanese ? "ja" : "en"; }
  static engine::Vec2 Centre(engine::Runtime& rt, std::string_view name) {
    const auto rect = rt.FindIncludingInactive(name)->GetComponent<engine::Graphic>()->screenRect();
    return rect ? rect->center : engine::Vec2{-1, -1};
  }
  zt::testing::TempDir dir_;
};

// Positions count from 0 and the values fall from row to row. The third id is the one the test
// sets as its own, and the Japanese name appears in both language runs.
constexpr const char* kAnswer = R"({"entries": [
  {"position": 0, "player_id": "AAAAAAAAAAAAAAAA", "value": 1712, "display_name": "はなこ", "avatar_url": "11"},
  {"position": 1, "player_id": "BBBBBBBBBBBBBBBB", "value": 1650, "display_name": "Tom", "avatar_url": "9"},
  {"position": 2, "player_id": "CCCCCCCCCCCCCCCC", "value": 1516, "display_name": "Me", "avatar_url": "3"}]})";

TEST_P(BoardsScreens, TheLeaderboardShowsItsRowsWithTheOwnRowTinted) {
  // Filled by the build step and used by the open step, which Show runs later; it points into the
  // scene that rt keeps.
  backend::PlayfabLeaderboardManager* board = nullptr;
  auto rt = Show({"leaderboard",
                  [&](engine::Runtime& r, engine::GameObject& canvas) {
                    board = &backend::BuildLeaderboardPanel(r, canvas, "LeaderboardObjects", false);
                  },
                  [&](engine::Runtime& r) {
                    // The own id comes first, so it is known when the answer is turned into rows.
                    backend::PlayfabManager::Instance(r).myplayfabid = "CCCCCCCCCCCCCCCC";
                    board->ShowPlayfabLeaderboard();
                    // The answer is handed over directly, so the rows do not depend on a server.
                    board->ShowAnswer(kAnswer);
                  }});
  Picture picture(*rt);
  ASSERT_TRUE(picture.ok());
  EXPECT_TRUE(picture.Save(dir_.path(), "leaderboard_" + Tag() + ".png"));
  std::vector<engine::GameObject*> cells;
  for (engine::Transform* t : rt->FindIncludingInactive("ScrollView")->transform().children()) cells.push_back(&t->gameObject());
  // Must be an ASSERT, since cells[2] is read next.
  ASSERT_EQ(cells.size(), 3u);
  // The own row's background, beside its name, away from the text.
  const auto own = cells[2]->GetComponent<engine::Graphic>()->screenRect();
  ASSERT_TRUE(own);
  // A point 8 in from the right edge and 6 down from the top, as y grows upwards. A row centred at
  // x 200 and 300 wide is sampled at 200 + 150 - 8 = 342.
  const engine::Vec2 edge{own->center.x + own->size.x * 0.5f - 8.0f, own->center.y + own->size.y * 0.5f - 6.0f};
  EXPECT_TRUE(testing::Near(picture.At(edge), backend::PlayfabLeaderboardManager::kOwnRow, 10));
  const auto other = cells[0]->GetComponent<engine::Graphic>()->screenRect();
  // The first row must not match, or a tint on every row would pass.
  EXPECT_FALSE(testing::Near(picture.At({other->center.x + other->size.x * 0.5f - 8.0f, other->center.y}),
                             backend::PlayfabLeaderboardManager::kOwnRow, 10));
  // The own row is last, so its centre must have the smaller y.
  EXPECT_LT(own->center.y, other->center.y) << "the first place is on top";
}

// Builds each panel, presses its button and checks the opened panel's size and colour.
TEST_P(BoardsScreens, TheRecordHistoryAndBothFormsOpen) {
  // The build results are not kept here, so each open step finds its object by name. The names
  // "records" and "report_form" are compared again below to find the panel, so a renamed or added
  // screen needs a change there too.
  const Screen screens[] = {
      {"records", [](engine::Runtime& r, engine::GameObject& c) { title::BuildRecordHistory(r, c); },
       [](engine::Runtime& r) {
         r.FindIncludingInactive(title::RecordHistoryDirector::kObjectName)
             ->GetComponent<title::RecordHistoryDirector>()
             ->ShowRecordViewButtonPressed();
       }},
      {"report_form", [](engine::Runtime& r, engine::GameObject& c) { forms::BuildReportForm(r, c); },
       [](engine::Runtime& r) {
         r.FindIncludingInactive(forms::ReportFormManager::kObjectName)
             ->GetComponent<forms::ReportFormManager>()
             ->ShowButtonPressed();
       }},
      {"request_form", [](engine::Runtime& r, engine::GameObject& c) { forms::BuildRequestForm(r, c); },
       [](engine::Runtime& r) {
         r.FindIncludingInactive(forms::GoyoubouManager::kObjectName)->GetComponent<forms::GoyoubouManager>()->ShowButtonPressed();
       }},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    // A new runtime for each screen, so a panel left open cannot cover the next one.
    auto rt = Show(s);
    Picture picture(*rt);
    // A failed ASSERT leaves the whole test, so the remaining screens are not tried.
    ASSERT_TRUE(picture.ok());
    EXPECT_TRUE(picture.Save(dir_.path(), std::string(s.name) + "_" + Tag() + ".png"));
    // The panel is open over the dimmed screen: its own colour at its top edge.
    engine::GameObject* contents =
        &rt->FindIncludingInactive(s.name == std::string("records") ? title::RecordHistoryDirector::kObjectName
                                   : s.name == std::string("report_form") ? forms::ReportFormManager::kObjectName
                                                                          : forms::GoyoubouManager::kObjectName)
             ->transform()
             .Find("Contents")
             ->gameObject();
    const auto rect = contents->GetComponent<engine::Graphic>()->screenRect();
    ASSERT_TRUE(rect);
    // Grown to its full size on the reference screen, scaled to this one.
    const float designWidth = contents->GetComponent<engine::Graphic>()->size.x;
    // A panel designed 800 wide must measure 400 at a scale of 0.5, give or take 1. A panel still
    // growing would be narrower and fail.
    EXPECT_NEAR(rect->size.x, designWidth * core::ReferenceScale(*rt), 1.0f);
    EXPECT_LE(rect->size.x, static_cast<float>(picture.width()));
    // The point lies 4 below the top edge at half the width: with a centre at y 300 and a height
    // of 400 that is 300 + 200 - 4 = 496.
    EXPECT_TRUE(testing::Near(picture.At({rect->center.x, rect->center.y + rect->size.y * 0.5f - 4.0f}),
                              engine::Color::FromBytes(250, 244, 228), 12));
  }
}

// Sends one emote from the opponent and counts the images that can be seen in flight.
TEST_P(BoardsScreens, AnEmoteBurstIsDrawnWhereItFlies) {
  emotes::EmoteDirector* director = nullptr;
  auto rt = Show({"emote",
                  [&](engine::Runtime& r, engine::GameObject& canvas) {
                    director = &emotes::BuildEmoteMenu(r, canvas, {90, 480});
                  },
                  [&](engine::Runtime& r) {
                    // The set of images is chosen before the emote arrives, since the burst is
                    // made from it.
                    director->SetAnimalEmotePrefab(5);
                    director->EmoteOpponentReceived(1, 0, 0);
                    // Show adds its own 30 frames after these 36, so the picture is taken 66
                    // frames, or 1.1 s, after the emote. Changing either number moves the images
                    // in the picture.
                    for (int i = 0; i < 36; ++i) r.Tick(1.0f / 60.0f);  // the burst is in the air
                  }});
  Picture picture(*rt);
  ASSERT_TRUE(picture.ok());
  EXPECT_TRUE(picture.Save(dir_.path(), "emote_burst_" + Tag() + ".png"));
  int drawn = 0;
  for (engine::Transform* t : rt->FindIncludingInactive(emotes::names::kEmoteAnimalObjectsOpponent)->transform().children()) {
    auto* g = t->gameObject().GetComponent<engine::Graphic>();
    // The parent may hold other children too; only those with a graphic and "_image" in their name
    // are counted.
    if (!g || t->gameObject().name().find("_image") == std::string::npos) continue;
    // Images 30 wide or less are passed over. The sample lies 0.36 of the width left of the
    // centre, so 18 for an image 50 wide, which is still inside its radius of 25.
    const auto rect = g->screenRect();
    // Beside the star in its middle, inside the round image.
    if (rect && rect->size.x > 30.0f &&
        testing::Near(picture.At({rect->center.x - rect->size.x * 0.36f, rect->center.y}), engine::Color::FromBytes(255, 200, 50), 20))
      ++drawn;
  }
  // A lower bound, because an image that is still small or covered at the sampled point is not
  // counted.
  EXPECT_GE(drawn, 2) << "the GOOD images in flight";
}

// The returned word becomes part of the test's name. GoogleTest wants these unique and without
// spaces, so another language must not fall through to "English".
INSTANTIATE_TEST_SUITE_P(Languages, BoardsScreens,
                         ::testing::Values(core::MRXLanguage::Japanese, core::MRXLanguage::English),
                         [](const auto& p) { return p.param == core::MRXLanguage::Japanese ? "Japanese" : "English"; });

}  // namespace
}  // namespace zt::app
