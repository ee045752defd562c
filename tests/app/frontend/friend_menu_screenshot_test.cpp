// The friend menu as a person sees it, drawn by the software renderer into PNGs in Japanese
// and English on a phone and a tablet: the panel at its scale, the keyword in its field,
// the history buttons and the shared link written where they belong. Set
// ZT_KEEP_SCREENSHOTS=DIR to keep the pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "core/ui/pop_up_panel.h"

#include <cstdlib>
#include <string>

#include "app/frontend/screenshot.h"
#include "core/localisation/localize_manager.h"
#include "tests/platform/test_support/temp_dir.h"
#include "tests/title/friend/friend_title.h"
#include "title/friend/keyword_history.h"

namespace zt::app {
namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
namespace names = title::friend_menu;

struct Picture {
  SDL_Surface* surface = nullptr;
  explicit Picture(const std::string& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() {
    if (surface) SDL_FreeSurface(surface);
  }
  // The colour at a game screen point (origin bottom left).
  SDL_Color At(engine::Vec2 p) const {
    const int x = static_cast<int>(p.x), y = surface->h - 1 - static_cast<int>(p.y);
    const auto* px = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    return {px[0], px[1], px[2], 255};
  }
  // Pixels of `rect` darker than the light backgrounds the menu writes on: ink of text.
  int InkIn(engine::Rect rect) const {
    int ink = 0;
    for (float y = rect.center.y - rect.size.y / 2; y < rect.center.y + rect.size.y / 2; y += 1)
      for (float x = rect.center.x - rect.size.x / 2; x < rect.center.x + rect.size.x / 2; x += 1) {
        const SDL_Color c = At({x, y});
        ink += c.r + c.g + c.b < 3 * 110;
      }
    return ink;
  }
};

TEST(FriendMenuScreenshot, TheMenuIsDrawnWithItsKeywordHistoryAndLinkOnPhoneAndTablet) {
  if (TTF_Init() != 0) GTEST_SKIP() << "no SDL_ttf";
  zt::testing::TempDir dir;
  const char* keep = std::getenv("ZT_KEEP_SCREENSHOTS");
  const std::string folder = keep && *keep ? keep : dir.path().string();
  struct Shot {
    const char* device;
    core::MRXLanguage language;
    const char* file;
    float scale;
    const char* history;
  };
  for (const Shot& shot : {Shot{"iphone-x", core::MRXLanguage::Japanese, "friend_menu_phone_ja.png", 1.0f, "履歴: ねこ"},
                           Shot{"iphone-x", core::MRXLanguage::English, "friend_menu_phone_en.png", 1.0f, "History: ねこ"},
                           Shot{"ipad", core::MRXLanguage::Japanese, "friend_menu_tablet_ja.png", 0.8f, "履歴: ねこ"},
                           Shot{"ipad", core::MRXLanguage::English, "friend_menu_tablet_en.png", 0.8f, "History: ねこ"}}) {
    SCOPED_TRACE(shot.file);
    title::testing::FriendTitle phone(shot.device);
    core::LocalizeManager::Instance(phone.rt()).language = shot.language;
    title::SaveHistoryWord(phone.stores(), "ねこ");
    phone.ShowTitle();
    ASSERT_TRUE(title::OpenFriendMenu(phone.rt()));
    phone.Advance(0.4f);
    phone.field().SetTextFromUser("ともだち");
    ASSERT_TRUE(phone.button(names::kRoomTweetButton).Click());
    phone.Advance(0.05f);
    EXPECT_EQ(phone.text(names::kHistoryButtonTexts[0]), shot.history);

    const std::string file = folder + "/" + shot.file;
    ASSERT_TRUE(SaveScreenshot(phone.rt(), kFont, file));
    Picture picture(file);
    ASSERT_NE(picture.surface, nullptr);

    auto rectOf = [&](std::string_view name) {
      const auto rect = phone.Component<engine::Graphic>(name).screenRect();
      EXPECT_TRUE(rect) << name;
      return rect.value_or(engine::Rect{});
    };
    const engine::Rect panel = rectOf(names::kContents);
    // Tablets open the menu smaller; the reference layout is scaled to the screen.
    EXPECT_NEAR(panel.size.x, 960.0f * shot.scale * core::ReferenceScale(phone.rt()), 1.0f);
    EXPECT_LE(panel.size.x, static_cast<float>(picture.surface->w)) << "the menu fits the screen";
    const SDL_Color corner = picture.At({panel.center.x - panel.size.x / 2 + 8, panel.center.y - panel.size.y / 2 + 8});
    EXPECT_GT(corner.r + corner.g + corner.b, 3 * 240) << "the white panel is drawn to its corner";
    for (std::string_view label : {names::kRoomInputText, names::kHistoryButtonTexts[0], names::kShareLinkText,
                                   names::kTitleText}) {
      SCOPED_TRACE(std::string(label));
      EXPECT_GT(picture.InkIn(rectOf(label)), 200) << "its text is drawn inside it";
    }
    const SDL_Color share = picture.At(rectOf(names::kRoomTweetButton).center + engine::Vec2{250 * shot.scale, 0});
    EXPECT_NEAR(share.b, 255, 8) << "the share button is light blue once there is a keyword";
    EXPECT_NEAR(share.r, 71, 8);
  }
  TTF_Quit();
}

}  // namespace
}  // namespace zt::app
