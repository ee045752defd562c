// The end menu as a person meets it: after a match that ended by a fall, the retry and
// back-to-title buttons are drawn where they can be pressed, each with its label.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/frontend/scene_renderer.h"
#include "engine/ui/graphic.h"
#include "match/director/game_director.h"
#include "tests/match/two_client_harness.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app {
namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
namespace menu = match::end_menu;

struct Surface {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Surface() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // The colour at a point with the origin bottom left, as the game counts.
  SDL_Color At(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + (surface->h - 1 - y) * surface->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], 255};
  }
};

bool Near(SDL_Color c, int r, int g, int b) {
  return std::abs(c.r - r) <= 6 && std::abs(c.g - g) <= 6 && std::abs(c.b - b) <= 6;
}

TEST(EndMenuScreen, RetryAndTitleAreDrawnWithTheirLabelsAfterAFall) {
  if (TTF_Init() != 0) GTEST_SKIP() << "no SDL_ttf";
  match::testing::TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  ASSERT_TRUE(h.gen(0).DropTopAnimalTouch(h.gen(0).DragMinX()));
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded && h.gen(1).isGameEnded; }, 10.0));
  h.Advance(1.5);  // past the buttons' entrance

  engine::Runtime& rt = h.rt(1);
  const engine::Vec2 screen = rt.screenSize();
  Surface s;
  s.surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(screen.x), static_cast<int>(screen.y), 32,
                                             SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s.surface, nullptr);
  s.renderer = SDL_CreateSoftwareRenderer(s.surface);
  ASSERT_NE(s.renderer, nullptr);
  {
    SceneRenderer scene(s.renderer, kFont);
    scene.Draw(rt);
    SDL_RenderPresent(s.renderer);
  }
  zt::testing::TempDir dir;
  const char* keep = std::getenv("ZT_KEEP_SCREENSHOTS");
  const std::string file = (keep && *keep ? std::string(keep) : dir.path().string()) + "/end_menu.png";
  EXPECT_EQ(IMG_SavePNG(s.surface, file.c_str()), 0) << file;

  struct Want {
    std::string_view button;
    int r, g, b;
  };
  for (const Want& w : {Want{menu::kEndButton1, 255, 160, 40}, Want{menu::kEndButton2, 90, 110, 140}}) {
    SCOPED_TRACE(std::string(w.button));
    engine::GameObject* go = rt.Find(w.button);
    ASSERT_NE(go, nullptr) << "the end menu is shown";
    const auto rect = go->GetComponent<engine::Graphic>()->screenRect();
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->size.x, menu::kEndButton1Place.size.x, 1.0f) << "grown to its full size";
    const int cx = static_cast<int>(rect->center.x), cy = static_cast<int>(rect->center.y);
    const int halfW = static_cast<int>(rect->size.x * 0.5f), halfH = static_cast<int>(rect->size.y * 0.5f);
    // The button's colour near its left edge, and the label's white ink across its middle.
    EXPECT_TRUE(Near(s.At(cx - halfW + 20, cy), w.r, w.g, w.b));
    int ink = 0;
    for (int x = cx - halfW / 2; x < cx + halfW / 2; ++x)
      for (int y = cy - halfH / 2; y < cy + halfH / 2; ++y) ink += Near(s.At(x, y), 255, 255, 255);
    EXPECT_GT(ink, 100) << "its label is drawn on it";
  }
  TTF_Quit();
}

}  // namespace
}  // namespace zt::app
