// Every screen of the gallery, opened in its known state on a phone in English and a tablet
// in Japanese and drawn by the software renderer: the screen's key object (its heading or
// key picture) is shown, lies on the screen and is really drawn (the picture changes
// without it). ZT_SCREENSHOT_DIR keeps the pictures.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/gallery/screen_gallery.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "tests/app/frontend/screen_picture.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app::gallery {
namespace {

struct Shape {
  const char* device;
  const char* lang;
  const char* tag;
};
constexpr Shape kShapes[] = {{"iphone-x", "English", "en_phone"}, {"ipad", "Japanese", "ja_tablet"}};

struct Case {
  std::string screen;
  Shape shape;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.screen << " on " << c.shape.tag; }

std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (const std::string& name : ScreenNames())
    for (const Shape& shape : kShapes) out.push_back({name, shape});
  return out;
}

bool Overlaps(const engine::Rect& a, engine::Vec2 screen) {
  const engine::Vec2 lo = a.center - a.size * 0.5f, hi = a.center + a.size * 0.5f;
  return a.size.x > 0 && a.size.y > 0 && hi.x > 0 && hi.y > 0 && lo.x < screen.x && lo.y < screen.y;
}

class GalleryScreens : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
  }
  void TearDown() override { TTF_Quit(); }
  zt::testing::TempDir dir_;
};

TEST_P(GalleryScreens, TheKeyObjectIsShownOnTheScreenAndDrawn) {
  const Case& c = GetParam();
  std::string error;
  auto screen = OpenScreen(c.screen, {.device = c.shape.device, .lang = c.shape.lang}, &error);
  ASSERT_TRUE(screen) << error;
  engine::Runtime& rt = screen->runtime();
  engine::GameObject* key = rt.FindIncludingInactive(screen->keyObject());
  ASSERT_NE(key, nullptr) << "no object " << screen->keyObject();
  ASSERT_TRUE(key->activeInHierarchy()) << screen->keyObject() << " is hidden";
  bool onScreen = false;
  for (auto* graphic : key->GetComponentsInChildren<engine::Graphic>()) {
    const auto rect = graphic->screenRect();
    onScreen = onScreen || (graphic->enabled() && rect && Overlaps(*rect, rt.screenSize()));
  }
  EXPECT_TRUE(onScreen) << screen->keyObject() << " lies off the screen";

  testing::Picture with(rt);
  ASSERT_TRUE(with.ok());
  EXPECT_TRUE(with.Save(dir_.path(), "gallery_" + c.screen + "_" + c.shape.tag + ".png"));
  key->SetActive(false);
  testing::Picture without(rt);
  key->SetActive(true);
  const auto drawn = testing::DifferenceOf(with, without);
  ASSERT_TRUE(drawn) << screen->keyObject() << " draws nothing";
  EXPECT_GT(drawn->pixels, 200) << screen->keyObject() << " draws almost nothing";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, GalleryScreens, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.screen + "_" + p.param.shape.tag; });

TEST(Gallery, NamesAreUniqueAndCoverTheScreensAsked) {
  const std::vector<std::string> names = ScreenNames();
  const std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  for (const char* must : {"title_new_player", "title_returning", "title_event_period", "match_my_turn",
                           "match_opponent_turn", "match_change_animal", "match_emote_menu", "result_win",
                           "result_lose", "end_menu", "gacha", "gacha_result", "collection", "badges",
                           "daily_challenges", "shop", "gem_trade", "records", "leaderboard", "stage_settings",
                           "friend_menu", "event_menu", "request_form", "report_form", "alert"})
    EXPECT_TRUE(unique.contains(must)) << must;
  for (const std::string& name : names)
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char ch) { return (ch >= 'a' && ch <= 'z') || ch == '_'; }))
        << "\"" << name << "\" is not a plain command-line word";
}

TEST(Gallery, AnUnknownScreenIsRefusedWithTheReason) {
  std::string error;
  EXPECT_EQ(OpenScreen("no_such_screen", {}, &error), nullptr);
  EXPECT_NE(error.find("no_such_screen"), std::string::npos) << error;
  EXPECT_NE(error.find("--screen list"), std::string::npos) << error;
}

TEST(Gallery, AWinShowsTheWinnersDeviceAndALossTheLosers) {
  for (const auto& [name, text] : {std::pair{"result_win", "Win"}, std::pair{"result_lose", "Lose"}}) {
    auto screen = OpenScreen(name, {});
    ASSERT_TRUE(screen);
    auto* label = screen->runtime().FindIncludingInactive("ResultText")->GetComponent<engine::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, text) << name;
  }
}

TEST(Gallery, DrawScreenGivesASurfaceOfTheDevicesSize) {
  ASSERT_EQ(TTF_Init(), 0);
  SDL_Surface* surface = DrawScreen("title_new_player", {.device = "ipad"}, testing::kFont);
  ASSERT_NE(surface, nullptr);
  EXPECT_GT(surface->w, 1000);
  EXPECT_LT(surface->h, surface->w * 2) << "a tablet's shape";
  SDL_FreeSurface(surface);
  TTF_Quit();
}

}  // namespace
}  // namespace zt::app::gallery
