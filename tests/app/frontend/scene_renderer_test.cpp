/*
 * Builds small scenes, draws them through SceneRenderer into an SDL surface in memory, and checks
 * single pixels or pixel counts against the expected colours. The fixture's SetUp makes the
 * runtime, camera, surface and software renderer; a test then adds objects or changes them, calls
 * Draw, and reads the result with At and Near. Pixels are only current after Draw, so a change to
 * the scene needs another Draw before it is read. The caption test stands apart: it draws nothing
 * and asks the font directly whether it has the glyphs.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>

#include "app/frontend/icon_animal_looks.h"
#include "app/frontend/scene_renderer.h"
#include "tests/app/frontend/camera_scene.h"
#include "app/frontend/sprite_looks.h"
#include "core/config/icon_animal_names.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/animals/animal_templates.h"

namespace zt::app {
namespace {

// Both Draw and the caption test use this path, so the glyphs checked are those of the font the
// pictures are drawn with.
constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A scene drawn into a software surface, as the screenshot path does, with pixel reads.
class RenderedScene : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body but TearDown still runs, which is why the pointers
  // start null and are tested there.
  void SetUp() override {
    rt = testing::CameraScene(camera);
    ASSERT_TRUE(rt) << "the animal catalogue did not load";
    camera->backgroundColor = engine::Color::FromBytes(10, 20, 30);
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on either endianness, which At
    // relies on when it reads p[0] to p[3].
    surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 800, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    // The renderer goes first because it draws into the surface.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  void Draw() {
    SceneRenderer scene(renderer, kFont);
    scene.Draw(*rt);
    // SDL may hold drawing commands back in a batch; presenting flushes them, so the surface holds
    // the finished picture before At reads it.
    SDL_RenderPresent(renderer);
  }
  // The colour at a screen point given with the origin bottom left, as the game counts.
  SDL_Color At(engine::Vec2 screen) const {
    // Surface rows run downwards, so y is flipped: on the 800-pixel height, y = 795 reads row 800
    // - 1 - 795 = 4. Nothing is clamped, so points must lie within 0 to 399 across and 0 to 799
    // up.
    const int x = static_cast<int>(screen.x), y = surface->h - 1 - static_cast<int>(screen.y);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Allows about 3 steps of 255 per channel for rounding and ignores alpha: for a wanted 200, a
  // drawn 198 passes and 204 does not.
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
  // The mean of the corners, which lies inside the piece as long as the piece is convex.
  engine::Vec2 centroid{};
  for (auto p : piece.points) centroid += p;
  centroid = centroid / static_cast<float>(piece.points.size());
  const engine::Vec2 where{1.5f, -2.0f};
  ASSERT_NE(rt->Instantiate("animal0", where), nullptr);
  rt->Tick(1.0f / 60.0f);
  Draw();

  // A piece is painted in one of the animal's two colours, so the expected one follows the flag of
  // the piece probed.
  const engine::Color want = piece.accent ? elephant->accentColor : elephant->bodyColor;
  EXPECT_TRUE(Near(At(camera->WorldToScreenPoint(where + centroid)), want));
  EXPECT_TRUE(Near(At({5, 795}), camera->backgroundColor)) << "far from the animal the sky shows";
}

TEST_F(RenderedScene, ALabelOnAScreenCanvasIsDrawnAtItsPlace) {
  // The skip returns at once, so TTF_Quit below is reached only after a successful TTF_Init.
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
  // The window spans 160 by 40 pixels around the label's position (100, 700). Only near-white
  // pixels count, so blended glyph edges are left out and the threshold is low.
  for (int x = 20; x < 180; ++x)
    for (int y = 680; y < 720; ++y) lit += Near(At({static_cast<float>(x), static_cast<float>(y)}), engine::Color::White());
  EXPECT_GT(lit, 50) << "the label's glyphs are drawn around its position";
  EXPECT_TRUE(Near(At({300, 300}), camera->backgroundColor));
  TTF_Quit();
}

// The code points of UTF-8 text.
std::vector<Uint32> CodePoints(std::string_view text) {
  // Expects well-formed UTF-8. The lead byte gives the length n, and 0x7F >> n masks off its
  // length bits. For E7 95 AA, n is 3 and the lead leaves 7; adding six bits from each following
  // byte gives 0x1D5, then 0x756A. A sequence cut off by the end of the text stops there without
  // reading past it.
  std::vector<Uint32> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    Uint32 cp = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

TEST(SpriteLooks, EveryCaptionIsInTheGamesFont) {
  if (TTF_Init() != 0) GTEST_SKIP() << "no SDL_ttf";
  TTF_Font* font = TTF_OpenFont(kFont, 40);
  ASSERT_NE(font, nullptr) << "the CJK font (fonts-noto-cjk) is missing";
  // A look with an empty caption yields no code points and so passes.
  for (const auto& [sprite, look] : SpriteLooks())
    for (Uint32 cp : CodePoints(look.caption))
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << sprite << ": U+" << std::hex << cp << " would show as a box";
  TTF_CloseFont(font);
  TTF_Quit();
}

TEST_F(RenderedScene, TheRoundMatchControlsShowWhatTheyDo) {
  // NotBackground accepts any colour but the button's own, for spots where something must be drawn
  // but its exact colour is not fixed here.
  enum class Want { Ink, Background, NotBackground };
  struct Probe {
    const char* sprite;
    engine::Vec2 at;  // in the icon's square, -1..1 with y up
    Want want;
  };
  const Probe probes[] = {
      // A clockwise ring open at the top, its head at the upper left.
      {"rotate_button", {0.0f, -0.55f}, Want::Ink},
      {"rotate_button", {0.55f, 0.0f}, Want::Ink},
      {"rotate_button", {-0.44f, 0.39f}, Want::Ink},
      {"rotate_button", {0.14f, 0.53f}, Want::Background},
      {"rotate_button", {0.0f, 0.0f}, Want::Background},
      {"rotate_button_hold", {0.0f, -0.55f}, Want::Ink},
      {"rotate_button_hold", {0.0f, 0.0f}, Want::Ink},
      // Two arrows, the upper one to the right, the lower one to the left.
      {"change_button", {0.45f, 0.3f}, Want::Ink},
      {"change_button", {-0.45f, 0.3f}, Want::Ink},
      {"change_button", {-0.45f, -0.3f}, Want::Ink},
      {"change_button", {0.45f, -0.3f}, Want::Ink},
      {"change_button", {0.0f, 0.0f}, Want::Background},
      {"change_button", {0.45f, 0.75f}, Want::Background},
      // A chick looking right: body, head and beak on the button's own colour.
      {"emote_button", {0.25f, -0.35f}, Want::NotBackground},
      {"emote_button", {0.1f, 0.4f}, Want::NotBackground},
      {"emote_button", {0.55f, 0.34f}, Want::NotBackground},
      {"emote_button", {0.0f, 0.85f}, Want::Background},
      {"emote_button", {-0.8f, 0.6f}, Want::Background},
  };
  engine::GameObject& canvas = rt->CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  std::map<std::string, engine::Vec2> centres;
  float x = 110.0f, y = 690.0f;
  for (const Probe& p : probes) {
    // Several probes share a sprite, and one button per sprite is enough.
    if (centres.count(p.sprite)) continue;
    const SpriteLook* look = FindSpriteLook(p.sprite);
    ASSERT_NE(look, nullptr) << p.sprite;
    EXPECT_NE(look->icon, LookIcon::None) << p.sprite << " needs an icon that says what it does";
    EXPECT_TRUE(look->caption.empty()) << p.sprite;
    engine::GameObject& button = rt->CreateObject(p.sprite, &canvas.transform());
    button.transform().SetPosition({x, y});
    auto* image = button.AddComponent<engine::Image>();
    image->sprite = p.sprite;
    image->size = {200, 200};
    centres[p.sprite] = {x, y};
    x += 200.0f;
    // Two buttons fit in a row: x goes 110, 310, then 510 wraps to 110 and y drops from 690 to
    // 470. The second column's pictures reach x = 410, past the 400-pixel surface, but the probes
    // stay well inside.
    if (x > 350.0f) x = 110.0f, y -= 220.0f;
  }
  Draw();

  // Half the square is 80 pixels, so the probe (0, -0.55) of a button centred at (110, 690) reads
  // (110, 646).
  const float half = 0.8f * 100.0f;  // the icon's square inside a 200-pixel picture
  for (const Probe& p : probes) {
    const SpriteLook* look = FindSpriteLook(p.sprite);
    const SDL_Color got = At(centres[p.sprite] + p.at * half);
    SCOPED_TRACE(std::string(p.sprite) + " at " + ::testing::PrintToString(std::pair{p.at.x, p.at.y}));
    switch (p.want) {
      case Want::Ink: EXPECT_TRUE(Near(got, look->ink)); break;
      case Want::Background: EXPECT_TRUE(Near(got, look->color)); break;
      case Want::NotBackground: EXPECT_FALSE(Near(got, look->color)); break;
    }
  }
}

// A turned interface element is drawn turned about its centre, as the spinning "VS" text is.
TEST_F(RenderedScene, ATurnedPictureIsDrawnTurned) {
  engine::GameObject& canvas = rt->CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& bar = rt->CreateObject("Bar", &canvas.transform());
  const engine::Vec2 centre{200, 400};
  bar.transform().SetPosition(centre);
  auto* image = bar.AddComponent<engine::Image>();
  image->size = {240, 24};
  image->color = engine::Color::FromBytes(200, 40, 40);
  // Angles count anticlockwise with y up. The bar looks the same after half a turn, so only the 45
  // and -45 cases would show a reversed direction. Each point is about 100 pixels out, within the
  // bar's half length of 120.
  const struct {
    float degrees;
    engine::Vec2 along;  // a point of the bar away from its centre
  } cases[] = {{0.0f, {100, 0}}, {90.0f, {0, 100}}, {45.0f, {70, 70}}, {-45.0f, {70, -70}}, {180.0f, {-100, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    bar.transform().SetRotation(c.degrees);
    Draw();
    EXPECT_TRUE(Near(At(centre + c.along), image->color));
    EXPECT_TRUE(Near(At(centre - c.along), image->color));
    // The same distance at a right angle, far beyond the bar's half thickness of 12. In the
    // 90-degree case these points lie where the first bar was drawn, so they also show that each
    // Draw clears the last picture.
    const engine::Vec2 across{-c.along.y, c.along.x};
    EXPECT_TRUE(Near(At(centre + across), camera->backgroundColor)) << "nothing across the bar";
  }
}

// Every profile icon shows its own animal, whole, on its badge, in the animal's match
// colours; a name past the icons draws nothing.
TEST_F(RenderedScene, EveryProfileIconShowsItsAnimalOnABadge) {
  const auto* catalogue = match::RegisteredAnimalCatalogue(*rt);
  engine::GameObject& canvas = rt->CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& icon = rt->CreateObject("Icon", &canvas.transform());
  const engine::Vec2 centre{200, 400};
  constexpr float kRadius = 80.0f;
  icon.transform().SetPosition(centre);
  auto* image = icon.AddComponent<engine::Image>();
  image->size = {2 * kRadius, 2 * kRadius};
  for (int number = 0; number < core::kIconAnimalCount; ++number) {
    image->sprite = "icon" + std::to_string(number);
    SCOPED_TRACE(image->sprite);
    const auto* animal = FindIconAnimal(*catalogue, image->sprite);
    ASSERT_NE(animal, nullptr) << "no animal of the catalogue is drawn for it";
    // The animal the icon is named after ("Polar bear" is drawn as "polar_bear").
    std::string name(core::IconAnimalName(number, core::MRXLanguage::English, platform::SystemLanguage::English));
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : name) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(animal->silhouette.find(name), std::string::npos) << animal->silhouette;
    Draw();
    // Counts over the whole 160 by 160 square instead of probing one point, since each animal has
    // its body in a different place.
    int body = 0;
    for (float y = -kRadius; y < kRadius; y += 1.0f)
      for (float x = -kRadius; x < kRadius; x += 1.0f) body += Near(At(centre + engine::Vec2{x, y}), animal->bodyColor);
    EXPECT_GT(body, 150) << "the animal's body is drawn on the badge";
    // These points lie 72 pixels from the centre, just within the badge's radius of 80; the check
    // after them, at 85, must already show the sky.
    for (engine::Vec2 rim : {engine::Vec2{0, 0.9f}, {0, -0.9f}, {0.9f, 0}, {-0.9f, 0}})
      EXPECT_TRUE(Near(At(centre + rim * kRadius), kIconBadgeColor)) << "the animal stays inside its badge";
    EXPECT_TRUE(Near(At(centre + engine::Vec2{kRadius + 5, 0}), camera->backgroundColor));
  }
  // Besides a number that is too high, the name must be refused with a leading zero, with no
  // number, and with a minus sign.
  for (const char* notAnIcon : {"icon21", "icon05", "icon", "icon-1"}) {
    SCOPED_TRACE(notAnIcon);
    image->sprite = notAnIcon;
    Draw();
    EXPECT_TRUE(Near(At(centre), camera->backgroundColor)) << "nothing is drawn for it";
  }
}

}  // namespace
}  // namespace zt::app
