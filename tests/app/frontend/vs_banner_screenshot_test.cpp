// The "VS" banners as a person sees them at the start of a match: drawn by the software
// renderer into a PNG, in Japanese and in English, with the opponent's name on the banner.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/frontend/screenshot.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/ui/label.h"
#include "match/game_scene_names.h"
#include "tests/match/two_client_harness.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app {
namespace {

namespace keys = core::keys;
namespace names = match::scene_names;

constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Pixels inside `rect` (game screen coordinates, origin bottom left) that differ between
// two pictures of the same size.
int DifferingPixels(SDL_Surface* a, SDL_Surface* b, engine::Rect rect) {
  int differing = 0;
  const int x0 = static_cast<int>(rect.center.x - rect.size.x / 2), x1 = static_cast<int>(rect.center.x + rect.size.x / 2);
  const int y0 = static_cast<int>(rect.center.y - rect.size.y / 2), y1 = static_cast<int>(rect.center.y + rect.size.y / 2);
  for (int y = std::max(y0, 0); y < std::min(y1, a->h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, a->w); ++x) {
      const int row = a->h - 1 - y;
      const auto* pa = static_cast<const Uint8*>(a->pixels) + row * a->pitch + x * 4;
      const auto* pb = static_cast<const Uint8*>(b->pixels) + row * b->pitch + x * 4;
      differing += std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > 30;
    }
  return differing;
}

SDL_Surface* LoadRgba(const std::string& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return rgba;
}

TEST(VSBannerScreenshot, TheOpponentsNameIsDrawnOnItsBannerInJapaneseAndEnglish) {
  if (TTF_Init() != 0) GTEST_SKIP() << "no SDL_ttf";
  match::testing::HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int i) {
    keys::Write(core::StoresOf(rt), keys::PlayerName, i == 0 ? "はなこ" : "Tom");
    core::LocalizeManager::Instance(rt).language = i == 0 ? core::MRXLanguage::Japanese : core::MRXLanguage::English;
  };
  match::testing::TwoClientHarness h(o);
  // As the harness starts a match, but stopping while the banners are up.
  h.rt(0).LoadSceneNow(names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return h.photon(0).room() && h.photon(0).room()->InRoom(); }, 3.0));
  h.rt(1).LoadSceneNow(names::kGameScene);
  auto bannersUp = [&](int i) { return h.rt(i).FindIncludingInactive(names::kBannerProfileOpponent)->activeSelf(); };
  ASSERT_TRUE(h.RunUntil([&] { return bannersUp(0) && bannersUp(1); }, 10.0));
  h.Advance(1.0);  // the "VS" text has turned; the banners stay another 2 s

  zt::testing::TempDir dir;
  const struct {
    int client;
    const char* file;
    const char* opponentName;
  } shots[] = {{0, "vs_banners_ja.png", "Tom"}, {1, "vs_banners_en.png", "はなこ"}};
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.file);
    engine::Runtime& rt = h.rt(shot.client);
    engine::GameObject& nameText =
        h.rt(shot.client).FindIncludingInactive(names::kBannerProfileOpponent)->transform().Find("NameText")->gameObject();
    auto* label = nameText.GetComponent<engine::Label>();
    ASSERT_EQ(label->text, shot.opponentName);
    const auto rect = label->screenRect();
    ASSERT_TRUE(rect.has_value());

    const std::string withName = (dir.path() / shot.file).string();
    const std::string without = (dir.path() / (std::string("blank_") + shot.file)).string();
    ASSERT_TRUE(SaveScreenshot(rt, kFont, withName));
    label->text.clear();
    ASSERT_TRUE(SaveScreenshot(rt, kFont, without));
    label->text = shot.opponentName;

    SDL_Surface* a = LoadRgba(withName);
    SDL_Surface* b = LoadRgba(without);
    ASSERT_TRUE(a && b);
    EXPECT_GT(DifferingPixels(a, b, *rect), 40) << "the name's glyphs are drawn inside its label";
    // Outside the banners nothing changes with the name.
    EXPECT_EQ(DifferingPixels(a, b, {{rect->center.x, rect->center.y - 400.0f}, rect->size}), 0);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
  }
  TTF_Quit();
}

}  // namespace
}  // namespace zt::app
