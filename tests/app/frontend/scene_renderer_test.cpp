#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/frontend/scene_renderer.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "match/animals/animal_templates.h"

namespace zt::app {
namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A scene drawn into a software surface, as the screenshot path does, with pixel reads.
class RenderedScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RuntimeOptions o;
    o.screenSize = {400, 800};
    rt = std::make_unique<engine::Runtime>(o);
    rt->log().SetSink({});
    ASSERT_TRUE(match::LoadAndRegisterAnimalTemplates(*rt));
    engine::GameObject& cam = rt->CreateObject("Main Camera");
    cam.SetTag(engine::Camera::kMainCameraTag);
    camera = cam.AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = engine::Color::FromBytes(10, 20, 30);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 800, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  void Draw() {
    SceneRenderer scene(renderer, kFont);
    scene.Draw(*rt);
    SDL_RenderPresent(renderer);
  }
  // The colour at a screen point given with the origin bottom left, as the game counts.
  SDL_Color At(engine::Vec2 screen) const {
    const int x = static_cast<int>(screen.x), y = surface->h - 1 - static_cast<int>(screen.y);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  static bool Near(SDL_Color c, engine::Color want) {
    auto close = [](Uint8 got, float w) { return std::abs(static_cast<float>(got) - w * 255.0f) <= 3.0f; };
    return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b);
  }

  std::unique_ptr<engine::Runtime> rt;
  engine::Camera* camera = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(RenderedScene, AnAnimalIsDrawnInItsColoursWherePhysicsHasIt) {
  const auto* catalogue = match::RegisteredAnimalCatalogue(*rt);
  const auto* elephant = catalogue->FindByTemplate("animal0");
  ASSERT_NE(elephant, nullptr);
  // A body piece's centroid, placed away from the screen centre so a wrong mapping misses.
  const auto& piece = elephant->pieces.front();
  engine::Vec2 centroid{};
  for (auto p : piece.points) centroid += p;
  centroid = centroid / static_cast<float>(piece.points.size());
  const engine::Vec2 where{1.5f, -2.0f};
  ASSERT_NE(rt->Instantiate("animal0", where), nullptr);
  rt->Tick(1.0f / 60.0f);
  Draw();

  const engine::Color want = piece.accent ? elephant->accentColor : elephant->bodyColor;
  EXPECT_TRUE(Near(At(camera->WorldToScreenPoint(where + centroid)), want));
  EXPECT_TRUE(Near(At({5, 795}), camera->backgroundColor)) << "far from the animal the sky shows";
}

TEST_F(RenderedScene, ALabelOnAScreenCanvasIsDrawnAtItsPlace) {
  if (TTF_Init() != 0) GTEST_SKIP() << "no SDL_ttf";
  engine::GameObject& canvas = rt->CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& text = rt->CreateObject("Label", &canvas.transform());
  text.transform().SetPosition({100, 700});
  auto* label = text.AddComponent<engine::Label>();
  label->text = "あなたの番";
  label->fontSize = 40;
  label->size = {300, 60};
  label->color = engine::Color::White();
  Draw();

  int lit = 0;
  for (int x = 20; x < 180; ++x)
    for (int y = 680; y < 720; ++y) lit += Near(At({static_cast<float>(x), static_cast<float>(y)}), engine::Color::White());
  EXPECT_GT(lit, 50) << "the label's glyphs are drawn around its position";
  EXPECT_TRUE(Near(At({300, 300}), camera->backgroundColor));
  TTF_Quit();
}

}  // namespace
}  // namespace zt::app
