// Every screen of the gallery, opened in its known state on a phone in English and a tablet
// in Japanese and drawn by the software renderer: the screen's key object (its heading or
// key picture) is shown, lies on the screen and is really drawn (the picture changes
// without it). ZT_SCREENSHOT_DIR keeps the pictures.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "app/frontend/art_cache.h"
#include "app/frontend/icon_animal_looks.h"
#include "app/frontend/sprite_looks.h"
#include "app/gallery/screen_gallery.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "match/animals/animal_templates.h"
#include "match/animals/content_file.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "tests/app/frontend/screen_picture.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app::gallery {
namespace {

// The gallery is checked by one parameterised test, run once for each pair of screen and device
// shape, with plain tests beside it for the names, the art files and a few screens' contents.
// AllCases builds the pairs, the fixture starts and stops SDL_ttf around each, and the test reads
// the opened screen's live objects before comparing two pictures of it. Code that draws a screen
// needs TTF_Init first; the tests that only read a label or a sprite open their screen without it.
struct Shape {
  const char* device;
  const char* lang;
  const char* tag;
};
// The tag goes into both the picture's file name and the test's name, so it must differ between
// shapes and keep to letters, digits and underscores, which is what gtest accepts.
constexpr Shape kShapes[] = {{"iphone-x", "English", "en_phone"}, {"ipad", "Japanese", "ja_tablet"}};

struct Case {
  std::string screen;
  Shape shape;
};

// gtest finds this by the argument's namespace, so it has to stay beside Case; without it a
// failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.screen << " on " << c.shape.tag; }

// gtest calls this while it registers the tests, before any SetUp, so ScreenNames has to work with
// SDL_ttf not yet started.
std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (const std::string& name : ScreenNames())
    for (const Shape& shape : kShapes) out.push_back({name, shape});
  return out;
}

// The screen spans from (0, 0) to `screen`, and a partial overlap is enough. Touching an edge is
// not: a rect 100 wide centred at x = -50 ends at 0 and is off, while one centred at -49 ends at 1
// and counts. Empty rects never count.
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
  // The search includes inactive objects so that a hidden key object fails below as hidden, not
  // here as missing.
  engine::GameObject* key = rt.FindIncludingInactive(screen->keyObject());
  ASSERT_NE(key, nullptr) << "no object " << screen->keyObject();
  ASSERT_TRUE(key->activeInHierarchy()) << screen->keyObject() << " is hidden";
  bool onScreen = false;
  // The key object may hold several graphics, and one enabled graphic that reaches the screen is
  // enough. A graphic without a screen rect is passed over.
  for (auto* graphic : key->GetComponentsInChildren<engine::Graphic>()) {
    const auto rect = graphic->screenRect();
    onScreen = onScreen || (graphic->enabled() && rect && Overlaps(*rect, rt.screenSize()));
  }
  EXPECT_TRUE(onScreen) << screen->keyObject() << " lies off the screen";

  // No picture is a placeholder: every shown image names one the front end draws (plain
  // colour panels name none).
  const auto* animals = match::RegisteredAnimalCatalogue(rt);
  rt.ForEachObject([&](engine::GameObject& go) {
    auto* image = go.GetComponent<engine::Image>();
    // Only images a player could see are judged: hidden, disabled and fully transparent ones are
    // skipped, as are those that name no sprite.
    if (!image || image->sprite.empty() || !go.activeInHierarchy() || !image->enabled() || image->color.a <= 0.0f) return;
    // A sprite may get its picture from an art file, a sprite look, an icon animal's silhouette or
    // the animal catalogue. Without a registered catalogue, only the first three count.
    const bool drawn = !ArtCache::SourceOf(image->sprite).empty() || FindSpriteLook(image->sprite) ||
                       !IconAnimalSilhouette(image->sprite).empty() || (animals && animals->FindByTemplate(image->sprite));
    EXPECT_TRUE(drawn) << go.name() << " shows \"" << image->sprite << "\", which has no picture";
  });

  // Both pictures come from the same runtime with no Advance between them, so the key object's
  // visibility is the only thing this test changes from one to the other.
  testing::Picture with(rt);
  ASSERT_TRUE(with.ok());
  EXPECT_TRUE(with.Save(dir_.path(), "gallery_" + c.screen + "_" + c.shape.tag + ".png"));
  key->SetActive(false);
  testing::Picture without(rt);
  key->SetActive(true);
  const auto drawn = testing::DifferenceOf(with, without);
  ASSERT_TRUE(drawn) << screen->keyObject() << " draws nothing";
  // The count takes in only pixels whose red, green and blue differences add up to more than 30. A
  // solid 14 by 14 mark gives 196 and fails; 15 by 15 gives 225 and passes.
  EXPECT_GT(drawn->pixels, 200) << screen->keyObject() << " draws almost nothing";
}

// Test names come out like gacha_en_phone. They must be unique and free of punctuation, which the
// name checks in the next test also guard.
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

TEST(GalleryArt, EveryDrawingRasterisesCrispAtAPhonesAndATabletsSize) {
  namespace fs = std::filesystem;
  // The coin only serves to find the folder; the loop then takes every file beside it, so a stray
  // file that is not an .svg fails the test.
  const auto folder = match::FindContentFile("art/coin.svg");
  ASSERT_TRUE(folder) << "no content/art";
  int drawings = 0;
  for (const auto& file : fs::directory_iterator(folder->parent_path())) {
    const std::string name = file.path().stem().string();
    SCOPED_TRACE(name);
    ASSERT_EQ(file.path().extension(), ".svg");
    ASSERT_TRUE(IsArtName(name)) << "a picture's file name is its picture name";
    const std::string source = ArtCache::SourceOf(name);
    ASSERT_FALSE(source.empty());
    for (int side : {48, 400}) {
      // The stream reads straight from `source` without copying it, and loading moves its
      // position, so each size gets a new stream. The loader leaves it open, hence the close
      // below.
      SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
      SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, side, side);
      SDL_RWclose(rw);
      ASSERT_NE(raw, nullptr) << IMG_GetError();
      SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
      // The drawing is scaled to fit a square with its proportions kept, so only the longer side
      // has to equal the size asked.
      EXPECT_EQ(std::max(s->w, s->h), side) << "drawn to the size asked";
      int opaque = 0;
      // Byte 3 of an RGBA32 pixel is its alpha. Rows are stepped by pitch because they can be
      // longer than w * 4.
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) opaque += static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] > 128;
      // More than a twentieth must be mostly opaque: for a square drawing at 48 px, over 115 of
      // 2304 pixels.
      EXPECT_GT(opaque, s->w * s->h / 20) << "the drawing covers its picture at " << side << " px";
      SDL_FreeSurface(s);
    }
    ++drawings;
  }
  // A floor on the count, so that a nearly empty folder cannot pass by having little to check.
  EXPECT_GE(drawings, 20);
}

TEST(GalleryArt, OnlyPlainNamesReachTheArtFolder) {
  for (const char* name : {"../animals", "art/coin", "/etc/passwd", "Coin", "coin.svg", ""}) {
    EXPECT_FALSE(IsArtName(name)) << name;
    EXPECT_TRUE(ArtCache::SourceOf(name).empty()) << name;
  }
  EXPECT_TRUE(IsArtName("badge7"));
  // A well-formed name without a file gives an empty source, which the placeholder check above
  // relies on.
  EXPECT_TRUE(ArtCache::SourceOf("no_such_picture").empty());
}

TEST(Gallery, AnUnknownScreenIsRefusedWithTheReason) {
  std::string error;
  EXPECT_EQ(OpenScreen("no_such_screen", {}, &error), nullptr);
  EXPECT_NE(error.find("no_such_screen"), std::string::npos) << error;
  EXPECT_NE(error.find("--screen list"), std::string::npos) << error;
}

TEST(Gallery, AWinShowsTheWinnersDeviceAndALossTheLosers) {
  for (const auto& [name, text] : {std::pair{"result_win", "Win"}, std::pair{"result_lose", "Lose"}}) {
    // Default options are used, so the words expected here hold only while the default language is
    // English.
    auto screen = OpenScreen(name, {});
    ASSERT_TRUE(screen);
    auto* label = screen->runtime().FindIncludingInactive("ResultText")->GetComponent<engine::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, text) << name;
  }
}

TEST(Gallery, TheTitleWearsThePlayersOwnIconAnimal) {
  const struct {
    const char* screen;
    const char* sprite;
  } cases[] = {{"title_new_player", "icon0"}, {"title_returning", "icon11"}};
  for (const auto& c : cases) {
    auto screen = OpenScreen(c.screen, {});
    ASSERT_TRUE(screen);
    auto* icon = screen->runtime().FindIncludingInactive("AnimalIconImage")->GetComponent<engine::Image>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sprite, c.sprite) << c.screen;
    EXPECT_TRUE(icon->gameObject().activeInHierarchy());
  }
}

TEST(Gallery, DrawScreenGivesASurfaceOfTheDevicesSize) {
  ASSERT_EQ(TTF_Init(), 0);
  // The caller owns the returned surface and frees it. There is no fixture here, so the test
  // starts and stops SDL_ttf itself.
  SDL_Surface* surface = DrawScreen("title_new_player", {.device = "ipad"}, testing::kFont);
  ASSERT_NE(surface, nullptr);
  EXPECT_GT(surface->w, 1000);
  // A surface of 1125 by 2436 would fail, as 2436 is more than twice 1125; 1536 by 2048 passes.
  EXPECT_LT(surface->h, surface->w * 2) << "a tablet's shape";
  SDL_FreeSurface(surface);
  TTF_Quit();
}

}  // namespace
}  // namespace zt::app::gallery
