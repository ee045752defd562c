// The settings panel and the profile editor as a person sees them: drawn by the software
// renderer into PNGs in Japanese and English on a phone and a tablet. The checks are what a
// person would look for: the panel's title is written, the whole panel is on the screen,
// the chosen options wear the selected colour, and the title behind is dimmed.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/frontend/screenshot.h"
#include "core/config/qz_mrx_config.h"
#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/tween/tween_manager.h"
#include "match/animals/animal_templates.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/platform/test_support/temp_dir.h"
#include "title/profile/profile_setting_manager.h"
#include "title/settings/panel_widgets.h"
#include "title/settings/setting_colors.h"
#include "title/settings/setting_panel_new_director.h"
#include "title/title_manager.h"

namespace zt::app {
namespace {

// Each test builds a new runtime per device and language, opens a panel through its button on the
// title, lets half a second pass, saves a screenshot and loads the PNG back as a Picture. The
// checks then combine two sources: element rectangles and label texts come from the live runtime,
// colours and ink counts from the saved pixels. The runtime must therefore not advance between
// Save and the checks on that picture, or the rectangles would no longer match it. Both use pixels
// with the origin at the bottom left.
constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A saved screenshot's pixels, read in the game's screen coordinates (origin bottom left).
class Picture {
 public:
  // Converting to RGBA32 fixes the byte order as red, green, blue, alpha, which At relies on
  // whatever format the PNG was decoded to. If loading or converting fails the surface stays null
  // and ok() is false, so callers test ok() before reading a pixel.
  explicit Picture(const std::string& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  // SDL_FreeSurface accepts null, so a picture that failed to load needs no test here. Copying is
  // deleted because two copies would free the same surface.
  ~Picture() { SDL_FreeSurface(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return surface_ != nullptr; }
  engine::Color At(engine::Vec2 p) const {
    // Surface rows run from the top down, so y is flipped: in a picture 100 pixels high, y = 4
    // reads row 95. The point must lie within the picture.
    const int x = static_cast<int>(p.x), row = surface_->h - 1 - static_cast<int>(p.y);
    const auto* px = static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4;
    return engine::Color::FromBytes(px[0], px[1], px[2], px[3]);
  }
  // Pixels of `rect` that differ clearly from `ground`: the ink of text drawn on it.
  int InkPixels(engine::Rect rect, engine::Color ground) const {
    // The bounds are truncated to whole pixels and the upper one is left out: a centre of 50 and a
    // size of 20 cover 40 to 59. Each comparison adds 1 or 0, and a rectangle of no size gives 0.
    int ink = 0;
    for (int y = static_cast<int>(rect.center.y - rect.size.y / 2); y < static_cast<int>(rect.center.y + rect.size.y / 2); ++y)
      for (int x = static_cast<int>(rect.center.x - rect.size.x / 2); x < static_cast<int>(rect.center.x + rect.size.x / 2); ++x)
        ink += Distance(At({static_cast<float>(x), static_cast<float>(y)}), ground) > 0.3f;
    return ink;
  }
  // Sum of the red, green and blue differences, with alpha ignored. Channels run from 0 to 1, so
  // the result lies between 0 and 3; the 0.05f used for matching colours allows about 13 of 255
  // levels in total.
  static float Distance(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

struct Shot {
  const char* device;
  core::MRXLanguage language;
  const char* tag;
};
// The tag becomes part of each picture's file name, so it has to be unique or one shot would
// overwrite another. The device string also decides which shots go on to the extra pages.
constexpr Shot kShots[] = {{"iphone-x", core::MRXLanguage::Japanese, "ja_phone"},
                           {"iphone-x", core::MRXLanguage::English, "en_phone"},
                           {"ipad", core::MRXLanguage::Japanese, "ja_tablet"},
                           {"ipad", core::MRXLanguage::English, "en_tablet"}};

class TitlePanelScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a machine without working font
    // support reports a skip and not a failure.
    if (TTF_Init() != 0) GTEST_SKIP() << "no SDL_ttf";
  }
  void TearDown() override { TTF_Quit(); }

  std::unique_ptr<engine::Runtime> Title(const Shot& shot) {
    // Stores in memory give each shot a fresh set of saved values, so nothing written for one
    // device or language reaches the next, and no HTTP is used.
    auto rt = core::CreateDeviceRuntime({.name = "S", .deviceKind = shot.device, .inMemoryStores = true, .withHttp = false});
    rt->log().SetLevel(engine::LogLevel::Error);
    // The language is set before the scene is loaded, so the title is built with it from the
    // start.
    core::LocalizeManager::Instance(*rt).language = shot.language;
    // The profile icons are drawn as the match's animals.
    EXPECT_TRUE(match::LoadAndRegisterAnimalTemplates(*rt));
    title::RegisterTitleScene(*rt);
    // The animal templates and the scene's registration have to be in place before this load; the
    // short advance afterwards lets the title run before a test presses its buttons.
    rt->LoadSceneNow("TitleScene");
    rt->Advance(0.1f);
    return rt;
  }
  // Saves the picture (kept in ZT_SCREENSHOT_DIR as well when that is set, for a person).
  std::string Save(engine::Runtime& rt, const std::string& name) {
    // The file in the test's own directory is the one the checks read back; the kept picture is
    // only a copy.
    const std::string file = (dir_.path() / name).string();
    EXPECT_TRUE(SaveScreenshot(rt, kFont, file));
    // Overwriting is allowed for the copy, because the names are the same on every run and
    // pictures from an earlier run may still be there.
    if (const char* keep = std::getenv("ZT_SCREENSHOT_DIR"))
      std::filesystem::copy_file(file, std::filesystem::path(keep) / name, std::filesystem::copy_options::overwrite_existing);
    return file;
  }
  static engine::Rect RectOf(engine::Runtime& rt, const std::string& name) {
    engine::GameObject* go = rt.FindIncludingInactive(name);
    auto* graphic = go ? go->GetComponent<engine::Graphic>() : nullptr;
    const auto rect = graphic ? graphic->screenRect() : std::nullopt;
    // A missing object, one without a graphic and one without a rectangle all end here. The
    // failure is not fatal: the test goes on with a default Rect and can report further problems
    // in the same shot.
    if (!rect) ADD_FAILURE() << "\"" << name << "\" is not on the screen";
    return rect.value_or(engine::Rect{});
  }
  // Every element shown on the panel lies within it.
  static void ExpectInside(engine::Runtime& rt, const std::string& contentsName) {
    engine::GameObject& contents = *rt.FindIncludingInactive(contentsName);
    const engine::Rect outer = RectOf(rt, contentsName);
    for (auto* graphic : contents.GetComponentsInChildren<engine::Graphic>()) {
      const auto r = graphic->screenRect();
      // Graphics that are disabled or have no rectangle are not drawn, so their position does not
      // matter.
      if (!r || !graphic->enabled()) continue;
      SCOPED_TRACE(graphic->gameObject().name());
      // Half a pixel of slack on each side keeps rounding in the layout from failing an element
      // that exactly fills the panel.
      EXPECT_GE(r->center.x - r->size.x / 2, outer.center.x - outer.size.x / 2 - 0.5f);
      EXPECT_LE(r->center.x + r->size.x / 2, outer.center.x + outer.size.x / 2 + 0.5f);
      EXPECT_GE(r->center.y - r->size.y / 2, outer.center.y - outer.size.y / 2 - 0.5f);
      EXPECT_LE(r->center.y + r->size.y / 2, outer.center.y + outer.size.y / 2 + 0.5f);
    }
  }
  // The panel and its title, as every panel must show them.
  static void ExpectPanelOnScreen(engine::Runtime& rt, const Picture& picture, const std::string& panel, const char* titleLabel,
                                  const char* expectedTitle) {
    const engine::Vec2 screen = rt.screenSize();
    // The panel's prefix gives the object's name: "SettingPanel" becomes "SettingPanelContents".
    const engine::Rect contents = RectOf(rt, panel + "Contents");
    EXPECT_GE(contents.center.x - contents.size.x / 2, 0.0f);
    EXPECT_LE(contents.center.x + contents.size.x / 2, screen.x);
    EXPECT_GE(contents.center.y - contents.size.y / 2, 0.0f);
    EXPECT_LE(contents.center.y + contents.size.y / 2, screen.y);
    // Lying within the screen is not enough, since a panel shrunk to nothing would pass that too;
    // it must also take more than 40% of the width.
    EXPECT_GT(contents.size.x, screen.x * 0.4f) << "the panel is open";
    ExpectInside(rt, panel + "Contents");
    // A running tween would mean the picture caught the panel in the middle of its movement, with
    // rectangles that are not final.
    EXPECT_FALSE(rt.tweens().IsTweening(*rt.FindIncludingInactive(panel + "Contents"))) << "and not on its way";
    EXPECT_EQ(rt.FindIncludingInactive(titleLabel)->GetComponent<engine::Label>()->text, expectedTitle);
    // The text comparison above only proves the string is set; counting ink in the label's
    // rectangle proves that it reached the picture.
    EXPECT_GT(picture.InkPixels(RectOf(rt, titleLabel), title::panels::kPanelColor), 60) << "the title's glyphs are drawn";
    // Behind the panel the title is dimmed: a corner is darker than the sky.
    const engine::Color sky = core::QZMrxConfig::Instance(rt).skyColor;
    const engine::Color corner = picture.At({4, 4});
    // The brightness is the sum of the three channels. An undimmed corner would equal the sky and
    // fail, as it must stay below 70% of it.
    EXPECT_LT(corner.r + corner.g + corner.b, (sky.r + sky.g + sky.b) * 0.7f);
  }

  zt::testing::TempDir dir_;
};

TEST_F(TitlePanelScreenshot, TheSettingsPanelInJapaneseAndEnglishOnAPhoneAndATablet) {
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.tag);
    auto rt = Title(shot);
    ASSERT_TRUE(rt->Find("SettingButton")->GetComponent<engine::Button>()->Click());
    rt->Advance(0.5f);
    Picture picture(Save(*rt, std::string("settings_") + shot.tag + ".png"));
    ASSERT_TRUE(picture.ok());
    const bool japanese = shot.language == core::MRXLanguage::Japanese;
    ExpectPanelOnScreen(*rt, picture, "SettingPanel", "SettingTitleText", japanese ? "設定" : "Settings");
    // The first tab, and the stored track (the first), wear the selected colour.
    const auto selectedAt = [&](const char* name) {
      const engine::Rect r = RectOf(*rt, name);
      // 42% of the width left of the centre is 8% in from the left edge, clear of a centred
      // caption: on a button 200 wide, 84 from the centre and 16 from the edge.
      return picture.At({r.center.x - r.size.x * 0.42f, r.center.y});
    };
    // Checking a selected and an unselected element together catches a panel that paints both
    // alike.
    EXPECT_LT(Picture::Distance(selectedAt("Tab0"), title::tabActiveColor), 0.05f);
    EXPECT_LT(Picture::Distance(selectedAt("Tab1"), title::tabInactiveColor), 0.05f);
    EXPECT_LT(Picture::Distance(selectedAt("BGMSelectButton1"), title::segmentActiveColor), 0.05f);
    EXPECT_LT(Picture::Distance(selectedAt("BGMSelectButton2"), title::segmentInactiveColor), 0.05f);
    EXPECT_GT(picture.InkPixels(RectOf(*rt, "BGMLabel"), title::panels::kPanelColor), 30);

    // Every other page draws its rows too (on the phones: a tablet draws the same pages smaller).
    if (std::string(shot.device) != "iphone-x") continue;
    // Each page is paired with an element on it whose ink shows that the page was drawn; tab 0 is
    // already covered by the checks above.
    const struct {
      int tab;
      const char* label;
    } pages[] = {{1, "OpponentNameLabel"}, {2, "LanguageKoreanButton"}, {3, "UserIdLabel"}};
    auto& tabs = *rt->FindIncludingInactive("SettingPanel")->GetComponent<title::SettingPanelNewDirector>();
    for (const auto& page : pages) {
      tabs.SegmentTabButtonPressed(page.tab);
      rt->Advance(0.1f);
      ExpectInside(*rt, "SettingPanelContents");
      Picture shown(Save(*rt, "settings_page" + std::to_string(page.tab) + "_" + shot.tag + ".png"));
      ASSERT_TRUE(shown.ok());
      engine::Rect rect = RectOf(*rt, page.label);
      // An element with its own Image has its caption on that image's colour; a bare label lies
      // directly on the panel. Comparing with the wrong ground would count the whole background as
      // ink.
      const auto* image = rt->FindIncludingInactive(page.label)->GetComponent<engine::Image>();
      EXPECT_GT(shown.InkPixels(rect, image ? image->color : title::panels::kPanelColor), 30) << page.label;
    }
  }
}

TEST_F(TitlePanelScreenshot, TheSettingsPanelInKoreanAndGermanToo) {
  const struct {
    Shot shot;
    const char* title;
    const char* bgm;
  } cases[] = {{{"iphone-x", core::MRXLanguage::Korean, "ko_phone"}, "설정", "배경음악"},
               {{"ipad", core::MRXLanguage::Deutsch, "de_tablet"}, "Einstellungen", "Musik"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot.tag);
    auto rt = Title(c.shot);
    ASSERT_TRUE(rt->Find("SettingButton")->GetComponent<engine::Button>()->Click());
    rt->Advance(0.5f);
    Picture picture(Save(*rt, std::string("settings_") + c.shot.tag + ".png"));
    ASSERT_TRUE(picture.ok());
    ExpectPanelOnScreen(*rt, picture, "SettingPanel", "SettingTitleText", c.title);
    EXPECT_EQ(rt->FindIncludingInactive("BGMLabel")->GetComponent<engine::Label>()->text, c.bgm);
    EXPECT_GT(picture.InkPixels(RectOf(*rt, "BGMLabel"), title::panels::kPanelColor), 30) << "its glyphs are in the font";
  }
}

TEST_F(TitlePanelScreenshot, TheProfileEditorInJapaneseAndEnglishOnAPhoneAndATablet) {
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.tag);
    auto rt = Title(shot);
    // Name and badge are written before the editor opens, so that it finds them when it fills its
    // fields.
    core::keys::Write(core::StoresOf(*rt), core::keys::PlayerName, shot.language == core::MRXLanguage::Japanese ? "はなこ" : "Tom");
    core::keys::Write(core::StoresOf(*rt), core::keys::FavoriteBadge1, 2);
    ASSERT_TRUE(rt->Find("AnimalIconButton")->GetComponent<engine::Button>()->Click());
    rt->Advance(0.5f);
    Picture picture(Save(*rt, std::string("profile_") + shot.tag + ".png"));
    ASSERT_TRUE(picture.ok());
    const bool japanese = shot.language == core::MRXLanguage::Japanese;
    ExpectPanelOnScreen(*rt, picture, "ProfilePanel", "ProfileTitleText", japanese ? "プロフィール" : "Profile");
    EXPECT_GT(picture.InkPixels(RectOf(*rt, "ProfileNameText"), engine::Color::White()), 60) << "the name is written in its field";
    const engine::Rect icon = RectOf(*rt, "IconSlotButton");
    // The limit grows with the slot, as its size differs between devices: a slot of 100 by 100
    // needs more than 1000 pixels that are not white.
    EXPECT_GT(picture.InkPixels(icon, engine::Color::White()), static_cast<int>(icon.size.x * icon.size.y * 0.1f))
        << "the icon animal is drawn in its slot";
    // FavoriteBadge1 was set to 2, so badge 2 must share its horizontal centre with the first
    // badge slot, to within one pixel.
    const engine::Rect badge = RectOf(*rt, "ProfileBadge2");
    EXPECT_NEAR(badge.center.x, RectOf(*rt, "BadgeSettingButton1").center.x, 1.0f) << "the favourite sits on its slot";

    // The animal selection of an emote slot, on the phones.
    if (std::string(shot.device) != "iphone-x") continue;
    // The same 1 picks the slot here, its background from ColorsOfProfileMode and the emote sign
    // checked last, so the three must change together.
    rt->FindIncludingInactive("ProfilePanel")->GetComponent<title::ProfileSettingManager>()->ShowSelectView(1);
    rt->Advance(0.5f);
    ExpectInside(*rt, "ProfilePanelContents");
    Picture selection(Save(*rt, std::string("profile_select_") + shot.tag + ".png"));
    ASSERT_TRUE(selection.ok());
    const engine::Rect owned = RectOf(*rt, "AnimalSelectButton3");
    // The sample lies 5% of the width in from the left edge, where the button's background shows
    // beside the animal.
    EXPECT_LT(Picture::Distance(selection.At({owned.center.x - owned.size.x * 0.45f, owned.center.y}),
                                title::ColorsOfProfileMode(1).background), 0.05f)
        << "the animals wear the slot's colour";
    EXPECT_GT(selection.InkPixels(RectOf(*rt, "ProfileSelectEmoteSign1"), title::panels::kPanelColor), 30);
  }
}

}  // namespace
}  // namespace zt::app
