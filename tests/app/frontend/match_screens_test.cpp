// The screens of one match as the two players see them, drawn by the software renderer
// into PNGs: the "VS" banners, the tower in progress, and the result panel with the end
// menu. One player plays in Japanese and the other in English, and the table swaps them,
// so each screen is seen in both languages, and the result as a win and as a loss in each.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/camera.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/animals/animal_templates.h"
#include "match/director/end_menu.h"
#include "match/game_scene_layout.h"
#include "match/game_scene_names.h"
#include "match/profile/vs_profile_banner.h"
#include "tests/app/frontend/screen_picture.h"
#include "tests/match/two_client_harness.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app {
namespace {

namespace keys = core::keys;
namespace names = match::scene_names;
namespace menu = match::end_menu;
using testing::Difference;
using testing::Picture;

// Each player's icon animal and the colour of its body, which the banners must show.
struct Player {
  const char* name;
  int icon;
  engine::Color body;
};
constexpr Player kPlayers[] = {{"はなこ", 11, engine::Color::FromBytes(0xe2, 0xb0, 0x62)},   // lion
                               {"Tom", 9, engine::Color::FromBytes(0x2a, 0x2d, 0x35)}};   // penguin

struct Languages {
  const char* tag;
  core::MRXLanguage first, second;  // of the client that moves first, and of the other
};

engine::GameObject& Object(engine::Runtime& rt, std::string_view name) {
  return match::testing::TwoClientHarness::Must(rt.FindIncludingInactive(name), std::string(name).c_str());
}
engine::Label& LabelNamed(engine::Runtime& rt, std::string_view name) {
  return match::testing::TwoClientHarness::Must(Object(rt, name).GetComponent<engine::Label>(), "label");
}
engine::Rect RectOf(const engine::GameObject& go) {
  const auto rect = go.GetComponent<engine::Graphic>()->screenRect();
  return rect ? *rect : engine::Rect{};
}

// What a label draws: the picture with its text against the picture without.
std::optional<Difference> TextFootprint(engine::Runtime& rt, engine::Label& label) {
  Picture with(rt);
  const std::string text = label.text;
  label.text.clear();
  Picture without(rt);
  label.text = text;
  return testing::DifferenceOf(with, without);
}

// Where an object and its children draw: the picture with it against the picture without.
std::optional<Difference> Footprint(engine::Runtime& rt, engine::GameObject& go) {
  Picture with(rt);
  const bool active = go.activeSelf();
  go.SetActive(!active);
  Picture without(rt);
  go.SetActive(active);
  return testing::DifferenceOf(with, without);
}

// Nothing of these objects shows on the screen (off it, hidden, or gone).
void ExpectNothingShown(engine::Runtime& rt, std::initializer_list<std::string_view> objects) {
  for (std::string_view name : objects) {
    engine::GameObject& go = Object(rt, name);
    if (!go.activeSelf()) continue;
    const auto drawn = Footprint(rt, go);
    EXPECT_FALSE(drawn) << name << " shows " << drawn->pixels << " pixels around (" << drawn->box.center.x << ", "
                        << drawn->box.center.y << ")";
  }
}

// The text of `label` is drawn inside its own rectangle and inside `within` (its panel).
void ExpectTextInPlace(engine::Runtime& rt, engine::Label& label, const engine::Rect& within) {
  SCOPED_TRACE("label \"" + label.text + "\"");
  const auto drawn = TextFootprint(rt, label);
  ASSERT_TRUE(drawn) << "nothing of the text is drawn";
  EXPECT_GT(drawn->pixels, 40);
  const engine::Rect rect = RectOf(label.gameObject());
  EXPECT_TRUE(testing::Inside(drawn->box, rect, 4.0f))
      << "drawn at (" << drawn->box.center.x << ", " << drawn->box.center.y << ") size " << drawn->box.size.x << " x "
      << drawn->box.size.y << ", the label is at (" << rect.center.x << ", " << rect.center.y << ")";
  EXPECT_TRUE(testing::Inside(drawn->box, within, 4.0f)) << "the text leaves its panel";
}

// Pixels inside `rect` close to `colour`.
int PixelsNear(const Picture& p, const engine::Rect& rect, engine::Color colour) {
  int n = 0;
  for (float y = rect.center.y - rect.size.y / 2; y < rect.center.y + rect.size.y / 2; y += 1.0f)
    for (float x = rect.center.x - rect.size.x / 2; x < rect.center.x + rect.size.x / 2; x += 1.0f)
      n += testing::Near(p.At({x, y}), colour);
  return n;
}

// The one shown icon of a banner; nullptr when none or several of its icon images are on.
engine::GameObject* ShownIcon(engine::Runtime& rt, std::string_view banner) {
  engine::GameObject* shown = nullptr;
  int on = 0;
  for (int i = 0; i < match::kProfileIconCount; ++i)
    if (engine::Transform* t = Object(rt, banner).transform().Find("IconAnimal" + std::to_string(i)))
      if (t->gameObject().activeSelf()) shown = &t->gameObject(), ++on;
  return on == 1 ? shown : nullptr;
}

class MatchScreens : public ::testing::TestWithParam<Languages> {
 protected:
  void SetUp() override {
    if (TTF_Init() != 0) GTEST_SKIP() << "no SDL_ttf";
    ttf_ = true;
    match::testing::HarnessOptions o;
    const Languages languages = GetParam();
    o.prepare = [languages](engine::Runtime& rt, int i) {
      keys::Write(core::StoresOf(rt), keys::PlayerName, kPlayers[i].name);
      keys::Write(core::StoresOf(rt), keys::IconAnimalNumber, kPlayers[i].icon);
      core::LocalizeManager::Instance(rt).language = i == 0 ? languages.first : languages.second;
      // Day, as the title leaves it for a player without "NightMode".
      core::QZMrxConfig::Instance(rt).night = false;
    };
    h_ = std::make_unique<match::testing::TwoClientHarness>(o);
  }
  void TearDown() override {
    h_.reset();
    if (ttf_) TTF_Quit();
  }
  std::string Lang(int i) const {
    return (i == 0 ? GetParam().first : GetParam().second) == core::MRXLanguage::Japanese ? "ja" : "en";
  }
  void Save(int i, const std::string& screen, const Picture& p) {
    // The first client is the desktop window's shape, the second a tall phone's.
    EXPECT_TRUE(p.Save(dir_.path(), screen + "_" + Lang(i) + (i == 0 ? "_desktop" : "_phone") + ".png")) << screen;
  }

  std::unique_ptr<match::testing::TwoClientHarness> h_;
  zt::testing::TempDir dir_;
  bool ttf_ = false;
};

void ExpectBanners(engine::Runtime& rt, const Picture& picture, const Player& me, const Player& opponent) {
  for (const auto& [banner, who] : {std::pair{names::kBannerProfileOpponent, &opponent}, std::pair{names::kBannerProfileMe, &me}}) {
    SCOPED_TRACE(std::string(banner));
    const engine::Rect bannerRect = RectOf(Object(rt, banner));
    engine::Label& name = *Object(rt, banner).transform().Find("NameText")->gameObject().GetComponent<engine::Label>();
    EXPECT_EQ(name.text, who->name);
    ExpectTextInPlace(rt, name, bannerRect);

    // The player's icon animal sits on its badge, in the animal's own body colour.
    engine::GameObject* icon = ShownIcon(rt, banner);
    ASSERT_NE(icon, nullptr) << "not exactly one icon is shown";
    EXPECT_EQ(icon->GetComponent<engine::Image>()->sprite, "icon" + std::to_string(who->icon));
    const engine::Rect iconRect = RectOf(*icon);
    EXPECT_TRUE(testing::Inside(iconRect, bannerRect));
    EXPECT_GT(PixelsNear(picture, iconRect, who->body), 150) << "the icon animal is drawn on its banner";
    EXPECT_EQ(PixelsNear(picture, {iconRect.center + engine::Vec2{iconRect.size.x * 2.0f, 0.0f}, iconRect.size}, who->body), 0)
        << "beside the icon there is none of the animal";
  }
}

// Every placed animal is drawn where its body is: the middle of its largest piece, taken
// from the physics body's pose and projected through the camera, shows the animal's colours.
void ExpectTowerWherePhysicsHasIt(engine::Runtime& rt, match::AnimalGenerator& gen, const Picture& picture) {
  const engine::Camera& camera = *engine::Camera::Main(rt);
  const auto* catalogue = match::RegisteredAnimalCatalogue(rt);
  ASSERT_GE(gen.createdAnimals.size(), 3u);
  for (const auto& ref : gen.createdAnimals) {
    auto animal = ref.lock();
    ASSERT_TRUE(animal);
    SCOPED_TRACE(animal->name());
    const auto* body = animal->GetComponent<engine::Rigidbody2D>();
    const auto* collider = animal->GetComponent<engine::PolygonCollider2D>();
    const auto* entry = catalogue->FindByTemplate(animal->GetComponent<engine::SpriteRenderer>()->sprite);
    ASSERT_TRUE(body && collider && entry && collider->pieceCount() > 0);
    const std::vector<engine::Vec2>* largest = &collider->pieces().front();
    for (const auto& piece : collider->pieces())
      if (match::PolygonArea(piece) > match::PolygonArea(*largest)) largest = &piece;
    engine::Vec2 middle{};
    for (engine::Vec2 p : *largest) middle += p;
    middle = middle / static_cast<float>(largest->size()) + collider->offset();
    const engine::Vec2 world =
        body->position() + engine::Vec2::Rotate(engine::Vec2::Scale(middle, animal->transform().lossyScale()), body->rotation());
    const engine::Vec2 screen = camera.WorldToScreenPoint(world);
    const SDL_Color got = picture.At(screen);
    EXPECT_TRUE(testing::Near(got, entry->bodyColor, 8) || testing::Near(got, entry->accentColor, 8))
        << "at screen (" << screen.x << ", " << screen.y << ") the colour is " << int(got.r) << "," << int(got.g) << ","
        << int(got.b);
  }
}

void ExpectResultAndEndMenu(engine::Runtime& rt, bool win, const Picture& picture) {
  // By day a loss turns the sky to the losing colour; a win keeps the day's sky.
  const engine::Color losingSky{0.19215687f, 0.60784316f, 0.7647059f, 1.0f};
  const SDL_Color sky = picture.At(rt.screenSize() - engine::Vec2{3.0f, 3.0f});
  EXPECT_TRUE(testing::Near(sky, win ? core::QZMrxConfig::Instance(rt).skyColor : losingSky))
      << "the sky is " << int(sky.r) << "," << int(sky.g) << "," << int(sky.b);
  const engine::Rect panel = RectOf(Object(rt, names::kResultPanel));
  engine::Label& result = LabelNamed(rt, names::kResultText);
  EXPECT_EQ(result.text, win ? "Win" : "Lose");
  ExpectTextInPlace(rt, result, panel);
  for (std::string_view row : {names::kTotalTitle, names::kRateLabel}) {
    engine::Label& label = LabelNamed(rt, row);
    EXPECT_FALSE(label.text.empty()) << row;
    ExpectTextInPlace(rt, label, panel);
  }
  struct Want {
    std::string_view button;
    engine::Color colour;
  };
  for (const Want& w : {Want{menu::kEndButton1, engine::Color::FromBytes(255, 160, 40)},
                        Want{menu::kEndButton2, engine::Color::FromBytes(90, 110, 140)}}) {
    SCOPED_TRACE(std::string(w.button));
    engine::GameObject& button = Object(rt, w.button);
    ASSERT_TRUE(button.activeInHierarchy()) << "the end menu is shown";
    const engine::Rect rect = RectOf(button);
    EXPECT_NEAR(rect.size.x, menu::kEndButton1Place.size.x * match::game_layout::LayoutScale(rt.screenSize()), 1.0f)
        << "grown to its full size";
    EXPECT_TRUE(testing::Near(picture.At(rect.center - engine::Vec2{rect.size.x * 0.5f - 20.0f, 0.0f}), w.colour))
        << "the button's colour near its left edge";
    EXPECT_LE(rect.center.y + rect.size.y * 0.5f, panel.center.y - panel.size.y * 0.5f) << "the button is below the panel";
    ExpectTextInPlace(rt, *button.transform().Find(menu::kLabel)->gameObject().GetComponent<engine::Label>(), rect);
  }
}

TEST_P(MatchScreens, EachScreenShowsWhatMattersToBothPlayers) {
  match::testing::TwoClientHarness& h = *h_;
  // As the harness starts a match, but stopping while the banners are up.
  h.rt(0).LoadSceneNow(names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return h.photon(0).room() && h.photon(0).room()->InRoom(); }, 3.0));
  h.rt(1).LoadSceneNow(names::kGameScene);
  auto bannersUp = [&](int i) { return Object(h.rt(i), names::kBannerProfileOpponent).activeSelf(); };
  ASSERT_TRUE(h.RunUntil([&] { return bannersUp(0) && bannersUp(1); }, 10.0));
  h.Advance(1.0);  // the banners are in and the "VS" text has turned; they stay another 2 s
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("VS banners, client " + std::to_string(i));
    Picture p(h.rt(i));
    ASSERT_TRUE(p.ok());
    Save(i, "vs_banners", p);
    ExpectBanners(h.rt(i), p, kPlayers[i], kPlayers[1 - i]);
  }

  // A tower of four, each dropped where it lands flattest; then the first mover's turn again.
  for (int placed = 0; placed < 4; ++placed) {
    const int who = placed % 2;
    ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(who); }, 30.0)) << "turn " << placed;
    h.DragAndRelease(who, h.BestDropX(who));
    ASSERT_TRUE(h.WaitForFix(placed + 1)) << "placement " << placed;
  }
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 30.0));
  ASSERT_FALSE(h.gen(0).isGameEnded) << "the tower stood";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("tower, client " + std::to_string(i));
    Picture p(h.rt(i));
    Save(i, "tower", p);
    ExpectTowerWherePhysicsHasIt(h.rt(i), h.gen(i), p);
    // The opening is over: its panels, labels and banners have left. The first mover's turn
    // images wait below the screen; the other's show the first mover's name.
    ExpectNothingShown(h.rt(i), {names::kPanel0, names::kPanel1, names::kRuleLabel, names::kRuleLabelEng1,
                                 names::kRuleLabelEng2, names::kBannerProfileOpponent, names::kBannerProfileMe,
                                 names::kVsText});
    if (i == 0) ExpectNothingShown(h.rt(i), {names::kOpponentTurnImages});
    if (i == 1) ExpectTextInPlace(h.rt(i), LabelNamed(h.rt(i), names::kOpponentTurnUsernameText),
                                  RectOf(Object(h.rt(i), names::kOpponentTurnImages)));
  }

  // The first mover drops off the platform's edge and loses.
  h.DragAndRelease(0, h.gen(0).DragMaxX());
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded && h.gen(1).isGameEnded; }, 20.0));
  h.Advance(1.5);  // past the panel's and the buttons' entrance
  for (int i = 0; i < 2; ++i) {
    const bool win = i == 1;
    SCOPED_TRACE(std::string("result, client ") + std::to_string(i) + (win ? " (win)" : " (loss)"));
    ASSERT_EQ(h.gen(i).gameWin, win);
    Picture p(h.rt(i));
    Save(i, std::string("result_") + (win ? "win" : "lose"), p);
    ExpectResultAndEndMenu(h.rt(i), win, p);
    ExpectNothingShown(h.rt(i), {names::kOpponentTurnImages, names::kRotateButton, names::kChangeButton});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MatchScreens,
    ::testing::Values(Languages{"JapaneseMovesFirst", core::MRXLanguage::Japanese, core::MRXLanguage::English},
                      Languages{"EnglishMovesFirst", core::MRXLanguage::English, core::MRXLanguage::Japanese}),
    [](const ::testing::TestParamInfo<Languages>& p) { return std::string(p.param.tag); });

}  // namespace
}  // namespace zt::app
