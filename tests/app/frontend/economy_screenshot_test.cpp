// The economy's views as a person sees them on the title screen, drawn by the software
// renderer into PNGs in Japanese and in English: each view's heading is drawn in its
// language, and what a view means by colour (a challenge ready to collect, a greyed one,
// the drawn egg's slot) is drawn in that colour. ZT_KEEP_SCREENSHOTS=DIR keeps the pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/frontend/screenshot.h"
#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "economy/collection/emote_and_icon_select_view.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "economy/daily/bonus_coin_view_controller.h"
#include "economy/daily/daily_challenge_checker.h"
#include "economy/daily/daily_challenge_view.h"
#include "economy/daily/network_time_source.h"
#include "economy/gacha/emote_get_manager.h"
#include "economy/profile/badge_manager.h"
#include "economy/profile/badge_select_view.h"
#include "economy/shop/blue_gem_trade_shop.h"
#include "economy/views/title_economy.h"
#include "engine/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app {
namespace {

namespace keys = core::keys;
// One font draws both languages, so it has to hold Japanese glyphs as well as Latin ones.
constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A screenshot read back from disk for pixel checks. It owns its surface, so hand it on by
// reference. A file that cannot be loaded or converted leaves `s` null, which the test rules out
// before it calls At.
struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const std::string& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, which At
      // relies on when it reads p[0] to p[2].
      s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() {
    if (s) SDL_FreeSurface(s);
  }
  // Origin bottom left, as the game counts.
  SDL_Color At(int x, int y) const {
    // SDL stores the top row first, so y is turned over: in a picture 800 high, y = 0 reads row
    // 799. Rows are stepped by pitch because they may be padded. The point must lie inside the
    // picture.
    const auto* p = static_cast<const Uint8*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
    return {p[0], p[1], p[2], 255};
  }
};

// Counts the pixels of `rect` that clearly differ between two pictures of the same size. The
// rectangle is given by its centre and size and is clipped to the picture, so a heading that
// reaches over the edge is still counted where it shows.
int DifferingPixels(const Picture& a, const Picture& b, engine::Rect rect) {
  int differing = 0;
  const int x0 = std::max(0, static_cast<int>(rect.center.x - rect.size.x / 2));
  const int x1 = std::min(a.s->w, static_cast<int>(rect.center.x + rect.size.x / 2));
  const int y0 = std::max(0, static_cast<int>(rect.center.y - rect.size.y / 2));
  const int y1 = std::min(a.s->h, static_cast<int>(rect.center.y + rect.size.y / 2));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const SDL_Color p = a.At(x, y), q = b.At(x, y);
      // The three channel differences are summed: 10 + 10 + 10 does not count, 10 + 10 + 11 does.
      // The comparison yields 0 or 1, which is what gets added.
      differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
    }
  return differing;
}

// Compares bytes with a colour given as 0 to 1, allowing 8 steps a channel for drawing and
// rounding. A wanted 0.7333 is 187, so 179 to 195 pass. Alpha is not compared.
bool Near(SDL_Color c, engine::Color want) {
  return std::abs(c.r - want.r * 255) <= 8 && std::abs(c.g - want.g * 255) <= 8 && std::abs(c.b - want.b * 255) <= 8;
}

// A fresh title screen in the given language. The fixed seed, the fixed network time, the stores
// in memory and the absence of HTTP make each run start from the same state and keep one shot's
// gems or badges out of the next.
struct TitlePhone {
  std::unique_ptr<engine::Runtime> rt;
  explicit TitlePhone(core::MRXLanguage language) {
    rt = core::CreateDeviceRuntime({.name = "A", .seed = 4, .inMemoryStores = true, .withHttp = false});
    rt->log().SetLevel(engine::LogLevel::Warning);
    // Time source and language are set before the scene is loaded, so whatever it builds finds
    // them already in place.
    economy::SetNetworkTimeSource(*rt, std::make_shared<economy::FixedNetworkTime>(3912000000LL));
    core::LocalizeManager::Instance(*rt).language = language;
    rt->RegisterScene("TitleScene", [](engine::Runtime& r) {
      engine::GameObject& cam = r.CreateObject("Main Camera");
      cam.SetTag(engine::Camera::kMainCameraTag);
      cam.AddComponent<engine::Camera>()->backgroundColor = engine::Color::FromBytes(49, 208, 251);
      economy::BuildTitleEconomy(r);
    });
    rt->LoadSceneNow("TitleScene");
    rt->Advance(0.1f);
  }
  // Inactive objects are searched too, because a view may be hidden until it is opened. The name
  // must exist in the scene.
  engine::GameObject& Object(std::string_view name) { return *rt->FindIncludingInactive(name); }
  engine::Label& LabelIn(std::string_view root, std::string_view path) {
    return *Object(root).transform().Find(path)->gameObject().GetComponent<engine::Label>();
  }
};

// One view to photograph: `open` prepares its data and shows it, and the heading is then compared
// and drawn. `check` runs last and may stay empty; the phone is not advanced after the picture is
// taken, so the rectangles it reads still match the pixels.
struct Shot {
  const char* name;
  const char* root;         // the view's object
  const char* titlePath;    // its heading, under the view
  const char* headingJa;
  const char* headingEn;
  std::function<void(TitlePhone&)> open;
  // Colour checks: a named object's rectangle, a point inside it (fractions from the left
  // and bottom) and the colour it must show.
  std::function<void(TitlePhone&, const Picture&)> check = {};
};

// A view's object by its path under the view: names such as "Cell0" recur between views.
engine::Rect RectOf(TitlePhone& phone, std::string_view root, std::string_view path) {
  return *phone.Object(root).transform().Find(path)->gameObject().GetComponent<engine::Graphic>()->screenRect();
}
// Turns fractions into a pixel around the centre: with a centre at x = 200 and a width of 100, fx
// = 0.04 gives 200 - 46 = 154, near the left edge, and 0.5 gives the centre itself.
SDL_Color PixelIn(const Picture& p, engine::Rect r, float fx, float fy) {
  return p.At(static_cast<int>(r.center.x + (fx - 0.5f) * r.size.x), static_cast<int>(r.center.y + (fy - 0.5f) * r.size.y));
}
// One item drawn bright, another covered by its overlay, both at the same point of their
// rectangles.
void ExpectLitAndCovered(TitlePhone& p, const Picture& pic, std::string_view root, std::string_view lit,
                         std::string_view covered, float fx, float fy) {
  // Red alone stands for brightness. The gap between 120 and 150 keeps a middling shade from
  // passing as either.
  EXPECT_GT(PixelIn(pic, RectOf(p, root, lit), fx, fy).r, 150) << lit << " is lit";
  EXPECT_LT(PixelIn(pic, RectOf(p, root, covered), fx, fy).r, 120) << covered << " is covered";
}

const Shot kShots[] = {
    {"gacha", "EmoteGetView", "Title", "エモートガチャ", "Emote Gacha",
     [](TitlePhone& p) {
       auto& gacha = *p.Object("EmoteGetView").GetComponent<economy::EmoteGetManager>();
       gacha.ShowButtonPressed();
       gacha.PlayGachaButtonPressed();
       // Time for the draw to play through to the result card that the check reads.
       p.rt->Advance(3.8f, 0.05f);
     },
     [](TitlePhone& p, const Picture& pic) {
       const engine::Rect card = RectOf(p, "EmoteGetView", "ResultCard");
       // The expected colour comes from the card itself, so the check holds for whichever slot the
       // draw gives. The sample is taken near the card's lower left corner.
       const engine::Color slotColour = p.Object("ResultCard").GetComponent<engine::Image>()->color;
       EXPECT_TRUE(Near(PixelIn(pic, card, 0.04f, 0.04f), slotColour)) << "the card in its slot's colour";
       EXPECT_FALSE(p.LabelIn("EmoteGetView", "ResultAnimalName").text.empty());
     }},
    {"collection", "EmoteCollectionView", "Title", "コレクション", "Collection",
     [](TitlePhone& p) {
       // Animal 9 is granted before the view opens, so the check can set it against its locked
       // neighbour, 10.
       economy::MyEmoteAnimalListManager::Instance(*p.rt).GetNewEmoteAction(economy::EmoteAndIconSpicy::Icon, 9);
       p.Object("EmoteCollectionView").GetComponent<economy::EmoteCollectionView>()->Show();
       p.rt->Advance(0.1f);
     },
     [](TitlePhone& p, const Picture& pic) {
       EXPECT_EQ(p.LabelIn("EmoteCollectionView", "OwnedCount").text, "7 / 21");
       // Beside the picture, where the lock covers a locked animal and leaves its name below.
       ExpectLitAndCovered(p, pic, "EmoteCollectionView", "AnimalGrid/Animal9", "AnimalGrid/Animal10", 0.1f, 0.6f);
     }},
    {"gem_shop", "BlueGemTradeShop", "Title", "青ジェム交換", "Blue Gem Trade",
     [](TitlePhone& p) {
       // The balance is stored before the menu opens, so that its label shows it.
       keys::Write(core::StoresOf(*p.rt), keys::blue_ruby_count, 95);
       economy::ShowBlueGemMenu(*p.rt);
       p.Object("BlueGemItemCell17").GetComponent<economy::BlueGemItemCell>()->IconSelectButtonPressed();
       p.rt->Advance(0.1f);
     },
     [](TitlePhone& p, const Picture&) {
       // The count is still 95 with the dialog up: pressing a cell only asks, and nothing has been
       // paid yet.
       EXPECT_EQ(p.LabelIn("BlueGemTradeShop", "BlueGemCountText").text, "95");
       EXPECT_TRUE(p.Object("ConfirmDialog").activeSelf());
     }},
    {"badges", "BadgeSelectView", "Title", "バッジ", "Badges",
     [](TitlePhone& p) {
       // The stored best rating has to be there before Show. The check expects 1900 to unlock
       // badge 1 and to leave badge 2 covered.
       keys::Write(core::StoresOf(*p.rt), keys::RecordKey(keys::RatingMax, keys::Season7Scope()), 1900);
       auto& view = *p.Object("BadgeSelectView").GetComponent<economy::BadgeSelectView>();
       view.Show();
       view.BadgePressed(1);
       p.rt->Advance(0.1f);
     },
     [](TitlePhone& p, const Picture& pic) {
       // The pressed badge takes the first of three places; the other two stay at -1.
       EXPECT_EQ(economy::BadgeManager::Instance(*p.rt).GetFavoriteBadgeArrayString(), "1,-1,-1");
       ExpectLitAndCovered(p, pic, "BadgeSelectView", "Badges/Cell1", "Badges/Cell2", 0.5f, 0.5f);
     }},
    {"daily_challenges", "DailyChallengeView", "Contents/Title", "デイリーチャレンジ", "Daily Challenges",
     [](TitlePhone& p) {
       // Saving a result first gives the view one challenge ready to collect and leaves the next
       // undone, the two states whose colours are compared.
       economy::DailyChallengeChecker::Instance(*p.rt).SaveTodayResult(true, 5, false);
       p.Object("DailyChallengeView").GetComponent<economy::DailyChallengeView>()->Show();
       p.rt->Advance(0.5f);
     },
     [](TitlePhone& p, const Picture& pic) {
       // Both cells are sampled at the same spot near their upper left corner. The colours wanted
       // are 255, 187, 0 for the ready one and 183 in each channel for the grey one.
       const engine::Rect ready = RectOf(p, "DailyChallengeView", "Contents/Scroll/Cell0"),
                          grey = RectOf(p, "DailyChallengeView", "Contents/Scroll/Cell1");
       EXPECT_TRUE(Near(PixelIn(pic, ready, 0.05f, 0.85f), engine::Color{1.0f, 0.73333335f, 0.0f, 1})) << "ready: normalColor";
       EXPECT_TRUE(Near(PixelIn(pic, grey, 0.05f, 0.85f), engine::Color{0.7176471f, 0.7176471f, 0.7176471f, 1}))
           << "not done: grayColor";
     }},
    {"gift", "DailyBonusViewObject", "Contents/Title", "プレゼント", "Gift",
     [](TitlePhone& p) {
       economy::RunTitleGiftCheck(*p.rt);
       p.Object("DailyBonusViewObject").GetComponent<economy::BonusCoinViewController>()->ShowAction();
       p.rt->Advance(0.5f);
     },
     [](TitlePhone& p, const Picture&) {
       EXPECT_TRUE(p.Object("GiftBoxButton").activeSelf()) << "a first start finds the gift due";
       const std::string status = p.LabelIn("DailyBonusViewObject", "Contents/StatusText").text;
       // `check` is not told the language, so either wording is accepted.
       EXPECT_TRUE(status == "Failed to load ad" || status == "広告ロード失敗") << status;
     }},
};

TEST(EconomyScreenshot, EachViewInJapaneseAndEnglish) {
  if (TTF_Init() != 0) GTEST_SKIP() << "no SDL_ttf";
  zt::testing::TempDir dir;
  const char* keep = std::getenv("ZT_KEEP_SCREENSHOTS");
  // An empty variable counts as unset, and the pictures then go to the temporary directory.
  const std::string out = keep && *keep ? std::string(keep) : dir.path().string();
  for (const Shot& shot : kShots) {
    for (core::MRXLanguage language : {core::MRXLanguage::Japanese, core::MRXLanguage::English}) {
      const bool ja = language == core::MRXLanguage::Japanese;
      const std::string file = out + "/economy_" + shot.name + (ja ? "_ja" : "_en") + ".png";
      SCOPED_TRACE(file);
      // A new phone for each picture: six views in two languages make twelve.
      TitlePhone phone(language);
      shot.open(phone);
      engine::Label& heading = phone.LabelIn(shot.root, shot.titlePath);
      ASSERT_EQ(heading.text, ja ? shot.headingJa : shot.headingEn);
      ASSERT_TRUE(SaveScreenshot(*phone.rt, kFont, file));
      // The comparison picture goes to the temporary directory even when pictures are kept, and
      // each round overwrites it.
      const std::string blankFile = dir.path().string() + "/blank.png";
      const std::string text = heading.text;
      // The same scene is drawn again with only the heading emptied, so pixels that differ inside
      // its rectangle come from its glyphs. The text is put back afterwards, because `check` works
      // on the same phone.
      heading.text.clear();
      ASSERT_TRUE(SaveScreenshot(*phone.rt, kFont, blankFile));
      heading.text = text;
      Picture withText(file), blank(blankFile);
      ASSERT_TRUE(withText.s && blank.s);
      const auto rect = heading.screenRect();
      ASSERT_TRUE(rect.has_value());
      // Comparing label text alone would pass even if nothing reached the picture; more than 40
      // changed pixels show that it was drawn.
      EXPECT_GT(DifferingPixels(withText, blank, *rect), 40) << "the heading's glyphs are drawn";
      if (shot.check) shot.check(phone, withText);
    }
  }
  TTF_Quit();
}

}  // namespace
}  // namespace zt::app
