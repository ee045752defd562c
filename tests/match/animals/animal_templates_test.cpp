/*
 * Loads the default animal catalogue, registers its templates with a fresh runtime and checks what
 * Instantiate then builds from them. The first test compares components with the catalogue entry
 * without letting time pass; the next three run the physics to see animals hang, fall, settle and
 * stack. Numbered animals come out without gravity and with the collider off, so the physics tests
 * must call Release on them before they can land. The last test covers the creation hook and a
 * second registration that takes the place of the first.
 */
#include "match/animals/animal_templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/physics/box_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "match/animals/animal_draw.h"

namespace zt::match {
namespace {

using engine::GameObject;
using engine::PolygonCollider2D;
using engine::Rigidbody2D;
using engine::SpriteRenderer;

class AnimalTemplates : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so an empty catalogue is
  // reported once instead of as a run of missing templates.
  void SetUp() override {
    runtime.log().SetSink({});
    catalogue = AnimalCatalogue::LoadDefault(runtime.log());
    ASSERT_FALSE(catalogue.empty());
    RegisterAnimalTemplates(runtime, catalogue);
  }

  // A wide static ground whose top is at y = 0.
  void AddGround() {
    GameObject& ground = runtime.CreateObject("dai");
    ground.SetTag("Dai");
    ground.transform().SetPosition({0.0f, -0.5f});
    // The box is centred at y = -0.5 with a height of 1, so its top is at -0.5 + 0.5 = 0. It
    // reaches from x = -4 to 4.
    ground.AddComponent<engine::BoxCollider2D>(engine::Vec2{8.0f, 1.0f});
  }

  // What placement does to a hanging animal.
  static void Release(GameObject& go) {
    // Both settings are needed: with gravity alone the animal would fall through the ground, and
    // with the collider alone it would stay in the air.
    go.GetComponent<Rigidbody2D>()->SetGravityScale(1.0f);
    go.GetComponent<PolygonCollider2D>()->SetEnabled(true);
  }

  // The framework builds a new fixture object for each test, so templates registered again in one
  // test do not reach the others.
  engine::Runtime runtime;
  AnimalCatalogue catalogue;
};

TEST_F(AnimalTemplates, EveryEntryBecomesAHangingAnimal) {
  ASSERT_NE(RegisteredAnimalCatalogue(runtime), nullptr);
  EXPECT_EQ(RegisteredAnimalCatalogue(runtime)->entries().size(), catalogue.entries().size());
  for (const AnimalEntry& e : catalogue.entries()) {
    SCOPED_TRACE(e.templateName);
    GameObject* go = runtime.Instantiate(e.templateName, {1.0f, 4.0f}, 30.0f);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), e.templateName + "(Clone)");
    EXPECT_EQ(go->layer(), kAnimalLayer);
    EXPECT_EQ(go->transform().localScale(), (engine::Vec2{e.scale, e.scale}));
    EXPECT_FLOAT_EQ(go->transform().rotation(), 30.0f);

    auto* sprite = go->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite, e.templateName);
    // The catalogue holds half-sizes, hence the factor of two. The scale is not part of the sprite
    // size, as the transform carries it.
    EXPECT_EQ(sprite->size, e.spriteExtents * 2.0f);
    EXPECT_EQ(sprite->color, engine::Color::White()) << "the picture carries the colours; the tint stays neutral";

    auto* body = go->GetComponent<Rigidbody2D>();
    auto* collider = go->GetComponent<PolygonCollider2D>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Dynamic);
    EXPECT_EQ(collider->pieceCount(), static_cast<int>(e.pieces.size())) << "the physics engine refused a piece";
    EXPECT_FLOAT_EQ(collider->density(), e.density);
    EXPECT_FLOAT_EQ(collider->material().friction, e.friction);
    EXPECT_FLOAT_EQ(collider->material().bounciness, e.bounciness);
    // A number of zero or more marks an animal that waits for placement; a negative one marks the
    // chick, which is solid and falls from the moment it is created.
    if (e.number >= 0) {
      EXPECT_EQ(go->tag(), kTopAnimalTag);
      EXPECT_FLOAT_EQ(body->gravityScale(), 0.0f);
      EXPECT_FALSE(collider->enabled());
    } else {
      EXPECT_EQ(go->tag(), kHiyokoTag);
      EXPECT_FLOAT_EQ(body->gravityScale(), 1.0f);
      EXPECT_TRUE(collider->enabled());
    }
  }
}

TEST_F(AnimalTemplates, HangingAnimalStaysWhileTheChickFalls) {
  AddGround();
  // Hung right inside the ground: with its collider off nothing pushes it out either.
  GameObject* hanging = runtime.Instantiate("animal0", {0.0f, 0.2f});
  GameObject* chick = runtime.Instantiate(kHiyokoTemplateName, {2.0f, 3.0f});
  ASSERT_NE(hanging, nullptr);
  ASSERT_NE(chick, nullptr);
  runtime.Advance(2.0f);
  EXPECT_EQ(hanging->transform().position(), (engine::Vec2{0.0f, 0.2f}));
  const float chickY = chick->transform().position().y;
  EXPECT_LT(chickY, 1.0f);  // fell...
  EXPECT_GT(chickY, 0.0f);  // ...onto the ground
}

// Every animal the draw can give, released upright over the ground, lands and comes to rest
// on it rather than rolling away or sinking in.
TEST_F(AnimalTemplates, DrawableAnimalsLandAndSettle) {
  AddGround();
  // The set drops repeated numbers, so an animal listed several times for the draw is tried once.
  // Its begin and end come from two separate calls, so DrawableAnimalNumbers must return the same
  // container both times.
  const std::set<int> numbers(DrawableAnimalNumbers().begin(), DrawableAnimalNumbers().end());
  for (int n : numbers) {
    const AnimalEntry* e = catalogue.FindByNumber(n);
    ASSERT_NE(e, nullptr) << n;
    // The scaled half-height puts the bottom edge of the picture at ground level and 0.3 lifts it
    // clear: a half-height of 0.5 at scale 1.2 starts at 0.6 + 0.3 = 0.9.
    GameObject* go = runtime.Instantiate(e->templateName, {0.0f, e->spriteExtents.y * e->scale + 0.3f});
    ASSERT_NE(go, nullptr);
    Release(*go);
    auto* body = go->GetComponent<Rigidbody2D>();
    float t = 0.0f;
    // Sleep is looked at every half second in steps of 0.02 s. The cap ends the loop after 30
    // rounds, so an animal that keeps rocking fails the check below instead of hanging the test.
    while (!body->IsSleeping() && t < 15.0f) {
      runtime.Advance(0.5f, 0.02f);
      t += 0.5f;
    }
    SCOPED_TRACE(e->templateName);
    EXPECT_TRUE(body->IsSleeping()) << "still moving after 15 s";
    EXPECT_LT(std::abs(go->transform().position().x), 2.0f) << "rolled away";
    EXPECT_GT(go->transform().position().y, 0.0f) << "sank into the ground";
    // The next animal starts at the same x, so this one has to be gone first; the tick gives the
    // destruction a frame to take effect.
    runtime.Destroy(*go);
    runtime.Tick(0.02f);
  }
}

// Big animals dropped one on another, centred, make a tower that stands.
TEST_F(AnimalTemplates, AnimalsStack) {
  AddGround();
  float top = 0.0f;
  // The order is part of the test, since each animal has to stand on those dropped before it and
  // the first one carries them all.
  for (int n : {10, 20, 5, 8, 1}) {
    const AnimalEntry* e = catalogue.FindByNumber(n);
    ASSERT_NE(e, nullptr);
    GameObject* go = runtime.Instantiate(e->templateName, {0.0f, top + e->spriteExtents.y + 0.3f});
    Release(*go);
    runtime.Advance(4.0f, 0.02f);
    SCOPED_TRACE(e->templateName);
    const engine::Vec2 p = go->transform().position();
    EXPECT_GT(p.y, top) << "fell off the tower";
    EXPECT_LT(std::abs(p.x), 0.5f);
    // The new level is half a half-height above the centre, not the edge of the picture: a centre
    // at 1.0 with a half-height of 0.8 gives 1.4. The next animal passes if its centre ends above
    // that level, so one that slid down to the ground is caught.
    top = p.y + e->spriteExtents.y * 0.5f;
  }
}

TEST_F(AnimalTemplates, HookRunsOnEveryCreatedObjectAndRegisteringAgainReplaces) {
  int calls = 0;
  std::string lastTemplate;
  // The hook captures these locals by reference, so it must not run after the test has returned.
  RegisterAnimalTemplates(runtime, catalogue, [&](GameObject& go, const AnimalEntry& e) {
    ++calls;
    lastTemplate = e.templateName;
    EXPECT_NE(go.GetComponent<PolygonCollider2D>(), nullptr) << "the hook runs after the components exist";
  });
  runtime.Instantiate("animal20");
  runtime.Instantiate(kHiyokoTemplateName);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(lastTemplate, kHiyokoTemplateName);

  engine::Log quiet;
  quiet.SetSink({});
  const AnimalCatalogue small = AnimalCatalogue::LoadFromString(
      R"({"animals": [{"number": 3, "template": "animal3", "scale": 1.5,
           "pieces": [{"points": [[-0.5,-0.5],[0.5,-0.5],[0.5,0.5],[-0.5,0.5]]}]}]})",
      quiet);
  // No hook is passed this time, and that must remove the earlier one too: the count is still 2
  // after the next Instantiate.
  RegisterAnimalTemplates(runtime, small);
  ASSERT_EQ(RegisteredAnimalCatalogue(runtime)->entries().size(), 1u);
  GameObject* go = runtime.Instantiate("animal3");
  ASSERT_NE(go, nullptr);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.5f);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace zt::match
