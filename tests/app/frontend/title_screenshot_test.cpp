// The title screen and its event menu as a person sees them, drawn by the software renderer
// into PNGs in Japanese and English on a notched phone and an iPad: the play button where
// the scene has it, the name, rating line and notice drawn in their places, and the menu
// over a dimmed title. Set ZT_SCREENSHOT_DIR to keep the pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/frontend/screenshot.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "engine/ui/graphic.h"
#include "tests/platform/test_support/temp_dir.h"
#include "tests/title/title_screen.h"
#include "title/events/dinosaur_event_menu.h"

namespace zt::app {
namespace {

namespace keys = core::keys;
namespace names = title::names;
using engine::Rect;

// Each shot gets its own title screen, whose stores are filled before the title is shown, so that
// name, rating, notice and event all have something to draw. Save writes the frame as a PNG and
// Picture loads it back. The tests ask the live screen for an element's rectangle and count the
// white or dark pixels inside it, or sample one point of its background. The rectangles fit the
// picture only while the screen has not advanced since Save.
constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct Rgb {
  int r, g, b;
};

class Picture {
 public:
  // RGBA32 gives the byte order At reads: red, green, blue, alpha. A file that can't be loaded or
  // converted leaves the surface null, which ok() reports.
  explicit Picture(const std::string& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  bool ok() const { return surface_ != nullptr; }

  // The colour at a point of the game's screen (origin bottom left).
  Rgb At(engine::Vec2 p) const {
    // Points outside the picture read the nearest edge pixel: with a width of 1125, x = 1130 reads
    // column 1124. The y is flipped first, so a point below the screen reads the bottom row.
    const int x = std::clamp(static_cast<int>(p.x), 0, surface_->w - 1);
    const int y = std::clamp(surface_->h - 1 - static_cast<int>(p.y), 0, surface_->h - 1);
    const auto* px = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {px[0], px[1], px[2]};
  }
  // Pixels inside `rect` for which `ink` holds.
  template <class F>
  int Count(Rect rect, F ink) const {
    // The steps are one pixel wide but may start at a fraction, which At truncates; the result of
    // `ink` is added as 1 or 0.
    int n = 0;
    for (float y = rect.center.y - rect.size.y / 2; y < rect.center.y + rect.size.y / 2; y += 1.0f)
      for (float x = rect.center.x - rect.size.x / 2; x < rect.center.x + rect.size.x / 2; x += 1.0f)
        n += ink(At({x, y}));
    return n;
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// The three tests leave room for smoothed glyph edges and never overlap: white needs blue above
// 230, orange needs it below 100 with red above 200, and dark keeps all channels below 110.
bool White(Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; }
bool Dark(Rgb c) { return c.r < 110 && c.g < 110 && c.b < 110; }
bool Orange(Rgb c) { return c.r > 200 && c.g > 100 && c.g < 180 && c.b < 100; }

struct Shot {
  const char* file;
  title::testing::DeviceSpec device;
  core::MRXLanguage language;
  const char* name;
};

// The width of 1668 is how the first test recognises a tablet, so a tablet of another width would
// be checked against the phone's play button.
const Shot kShots[] = {
    {"title_phone_ja", {platform::PlatformKind::IPhone, "iPhone10,3", 1125, 2436, 2202}, core::MRXLanguage::Japanese,
     "はなこ"},
    {"title_phone_en", {platform::PlatformKind::IPhone, "iPhone10,3", 1125, 2436, 2202}, core::MRXLanguage::English,
     "Hanako"},
    {"title_ipad_ja", {platform::PlatformKind::IPhone, "iPad8,1", 1668, 2388}, core::MRXLanguage::Japanese, "はなこ"},
    {"title_ipad_en", {platform::PlatformKind::IPhone, "iPad8,1", 1668, 2388}, core::MRXLanguage::English, "Hanako"},
};

class TitleScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the font the captions could not be checked, so the test is skipped before SDL_ttf is
    // started.
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no CJK font";
    if (TTF_Init() != 0) GTEST_SKIP() << "no SDL_ttf";
    // A set ZT_SCREENSHOT_DIR replaces the temporary directory, so the pictures are written there
    // directly and read back from there.
    if (const char* keep = std::getenv("ZT_SCREENSHOT_DIR")) out_ = keep;
    else out_ = dir_.path();
  }
  void TearDown() override { TTF_Quit(); }

  std::unique_ptr<title::testing::TitleScreen> Show(const Shot& shot) {
    auto phone = std::make_unique<title::testing::TitleScreen>(shot.device, shot.language);
    platform::Stores& s = phone->stores();
    keys::Write(s, keys::PlayerName, shot.name);
    // The notice is written in both languages, so the notice line has text whichever language the
    // shot uses.
    keys::Write(s, keys::NoticeTextJp, "新しい動物が登場！");
    keys::Write(s, keys::NoticeTextEn, "New animals are here!");
    // The event is switched on and given an end text, because the first test looks for its end
    // date on the title.
    keys::Write(s, keys::isEventModePeriodDinosaur, true);
    keys::Write(s, keys::EventEndTextDinosaur, "〜1/10");
    keys::Write(s, keys::RecordKey(keys::Rating, keys::Season7Scope()), 1612);
    keys::Write(s, keys::EndCheckSeason6EndReward, true);
    phone->ShowTitle();
    phone->Advance(0.5f);
    return phone;
  }
  std::string Save(engine::Runtime& rt, const std::string& file) {
    const std::string path = (out_ / (file + ".png")).string();
    EXPECT_TRUE(SaveScreenshot(rt, kFont, path));
    return path;
  }
  static Rect RectOf(title::testing::TitleScreen& phone, std::string_view name) {
    const auto rect = phone.Get<engine::Graphic>(name).screenRect();
    EXPECT_TRUE(rect) << name;
    // A missing rectangle is reported without stopping the test; the default Rect lets the
    // remaining elements be checked.
    return rect.value_or(Rect{});
  }

  zt::testing::TempDir dir_;
  std::filesystem::path out_;
};

TEST_F(TitleScreenshot, TheTitleShowsPlayNameRatingNoticeAndEventWhereTheSceneHasThem) {
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.file);
    auto phone = Show(shot);
    const bool tablet = shot.device.width == 1668;
    // Phone and tablet have separate play buttons, and only the one shown on this device can be
    // measured.
    const std::string_view play = tablet ? names::kPlayButtonIPad : names::kPlayButton;
    ASSERT_TRUE(phone->Shown(play));
    Picture picture(Save(*phone->rt, shot.file));
    ASSERT_TRUE(picture.ok());

    const Rect button = RectOf(*phone, play);
    // The point is 10% of the width in from the left edge, since the white caption in the middle
    // would not pass as orange.
    EXPECT_TRUE(Orange(picture.At(button.center + engine::Vec2{-button.size.x * 0.4f, 0})))
        << "the play button is drawn where it is hit";
    EXPECT_GT(picture.Count(button, White), 200) << "its caption";
    // The name is the only element here counted as dark; the others have white text. Each limit is
    // a minimum of matching pixels, so small differences in glyph drawing do no harm.
    EXPECT_GT(picture.Count(RectOf(*phone, names::kNameInputField), Dark), 150) << "the name in its field";
    EXPECT_GT(picture.Count(RectOf(*phone, names::kRateText), White), 150) << "the rating line";
    EXPECT_GT(picture.Count(RectOf(*phone, names::kNoticeText), White), 150) << "the notice line";
    EXPECT_GT(picture.Count(RectOf(*phone, title::events::kEventEndDateText), White), 60) << "the event's end date";
    EXPECT_GT(picture.Count(RectOf(*phone, names::kTitleText1), White), 1000) << "the title";
  }
}

TEST_F(TitleScreenshot, TheEventMenuCoversTheTitleWithItsEntries) {
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.file);
    auto phone = Show(shot);
    // The menu is opened through the manager, without a tap on a button.
    phone->manager().ShowDinosaurModeEventMenu();
    phone->Advance(0.1f);
    Picture picture(Save(*phone->rt, std::string(shot.file) + "_event_menu"));
    ASSERT_TRUE(picture.ok());

    const Rect panel = RectOf(*phone, "DinosaurEventMenuPanel");
    EXPECT_TRUE(White(picture.At(panel.center + engine::Vec2{panel.size.x * 0.45f, 0}))) << "the menu's panel";
    // Because y grows upwards, subtracting half the height and 40 more gives a point 40 pixels
    // below the panel's lower edge.
    const Rgb outside = picture.At({panel.center.x, panel.center.y - panel.size.y * 0.5f - 40.0f});
    EXPECT_LT(outside.b, 200) << "the title behind is dimmed";
    const Rect start = RectOf(*phone, title::events::kEventStartButton);
    EXPECT_GT(picture.Count(start, White), 300) << "the event match button's caption";
    EXPECT_GT(picture.Count(RectOf(*phone, "DinosaurEventMenuTitle"), Dark), 300) << "the menu's title";
  }
}

}  // namespace
}  // namespace zt::app
