// The pile on its own: placing, poses by placement index, rest, the fix and the freeze.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "match/animal_controller.h"
#include "match/match_tags.h"
#include "tests/match/controller/pile_fixture.h"

namespace zt::match::testing {
namespace {

using AnimalPileTest = PileWorld;

TEST_F(AnimalPileTest, APlacedAnimalIsASolidFallingMainAnimalAndIsLogged) {
  // 370 degrees is outside one turn on purpose, so that a log which normalised the angle would
  // show 10 instead.
  engine::GameObject* first = PlaceNext(8, -0.5f, 370.0f);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->tag(), tags::kAnimal);
  EXPECT_EQ(first->layer(), kAnimalLayer);
  auto* body = first->GetComponent<engine::Rigidbody2D>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->simulated());
  EXPECT_EQ(body->gravityScale(), 1.0f);
  EXPECT_TRUE(first->GetComponent<AnimalController>()->isMainAnimal);
  ASSERT_NE(PlaceNext(12, 0.5f), nullptr);
  // The order list holds placement indices starting at 0, not animal numbers: placing 8 and then
  // 12 gives 0 and 1 here, and 8 and 12 in the list below.
  EXPECT_EQ(pile.createdAnimalsOrder, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(pile.gameInfoAnimalNum, (std::vector<int32_t>{8, 12}));
  EXPECT_EQ(pile.gameInfoAnimalPos, (std::vector<float>{-0.5f, 0.5f}));
  EXPECT_EQ(pile.gameInfoAnimalRotation.front(), 370.0f) << "the log keeps the rotation as dropped";
  EXPECT_EQ(pile.placementCount(), 2);
}

TEST_F(AnimalPileTest, PosesAreByPlacementIndexWithRotationsIn0To360) {
  PlaceNext(8, -1.0f, -90.0f);
  PlaceNext(12, 1.0f, 450.0f);
  // In these arrays animalNum is the placement index, despite its name. Rotations are brought into
  // one turn: -90 + 360 = 270 and 450 - 360 = 90.
  const AnimalPoseArrays poses = pile.CurrentPoses();
  EXPECT_EQ(poses.animalNum, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(poses.posX.size(), 2u);
  EXPECT_FLOAT_EQ(poses.posX[0], -1.0f);
  EXPECT_FLOAT_EQ(poses.posX[1], 1.0f);
  EXPECT_NEAR(poses.rotationZ[0], 270.0f, 1e-3f);
  EXPECT_NEAR(poses.rotationZ[1], 90.0f, 1e-3f);
}

TEST_F(AnimalPileTest, AtRestLooksAtLinearVelocityOnly) {
  EXPECT_TRUE(pile.AtRest()) << "an empty pile rests";
  engine::GameObject* a = PlaceNext(8, 0.0f);
  auto* body = a->GetComponent<engine::Rigidbody2D>();
  // The body is stopped first so that the spin set next is its only motion.
  StopBody(*body);
  body->SetAngularVelocity(30.0f);
  EXPECT_TRUE(pile.AtRest()) << "spinning in place counts as at rest";
  // One thousandth of a unit per second already counts as movement, so a tolerance of that size in
  // AtRest would fail here.
  body->SetVelocity({0.0f, -0.001f});
  EXPECT_FALSE(pile.AtRest());
  rt->Destroy(*a);
  // The tick lets the destruction take effect before the pile is asked again.
  rt->Tick(1.0f / 60.0f);
  EXPECT_TRUE(pile.AtRest()) << "a destroyed animal is no longer part of the pile";
}

TEST_F(AnimalPileTest, TheFixPutsEveryAnimalAtItsPoseAtRestAndEndsTheMainAnimal) {
  engine::GameObject* a = PlaceNext(8, -1.0f);
  engine::GameObject* b = PlaceNext(12, 1.0f);
  // The animal is set moving so that the AtRest check after the fix shows that ApplyFix clears
  // velocities as well as setting poses.
  a->GetComponent<engine::Rigidbody2D>()->SetVelocity({2.0f, 1.0f});
  AnimalPoseArrays fix;
  // The entries are matched by placement index, so 0 is the animal placed first, whatever its
  // animal number.
  fix.animalNum = {0, 1};
  fix.posX = {-0.25f, 0.75f};
  fix.posY = {0.1f, 0.2f};
  fix.rotationZ = {10.0f, 20.0f};
  engine::Log log;
  log.SetSink({});
  engine::LogCapture lines(log);
  pile.ApplyFix(fix, log);
  EXPECT_FLOAT_EQ(a->transform().position().x, -0.25f);
  EXPECT_FLOAT_EQ(b->transform().position().y, 0.2f);
  EXPECT_NEAR(b->transform().rotation(), 20.0f, 1e-4f);
  EXPECT_TRUE(pile.AtRest());
  EXPECT_FALSE(a->GetComponent<AnimalController>()->isMainAnimal);
  EXPECT_FALSE(b->GetComponent<AnimalController>()->isMainAnimal);
  EXPECT_EQ(pile.appliedFixCount(), 1);
  ASSERT_TRUE(pile.lastAppliedFix().has_value());
  EXPECT_EQ(pile.lastAppliedFix()->posX, fix.posX);
  // The capture stays attached for the second fix too. Being empty here shows that a complete fix
  // logs nothing and that the message found later belongs to the short one.
  EXPECT_TRUE(lines.lines().empty());

  // A fix that names fewer animals than the pile holds moves those it names and says so.
  AnimalPoseArrays shortFix;
  shortFix.animalNum = {0};
  shortFix.posX = {0.5f};
  shortFix.posY = {0.3f};
  shortFix.rotationZ = {0.0f};
  pile.ApplyFix(shortFix, log);
  EXPECT_FLOAT_EQ(a->transform().position().x, 0.5f);
  // The animal left out keeps the 0.75 from the first fix; it is neither moved nor reset.
  EXPECT_FLOAT_EQ(b->transform().position().x, 0.75f);
  EXPECT_TRUE(lines.Contains("the fix names 1 animals, this pile has 2"));
}

TEST_F(AnimalPileTest, FreezingTakesThePileOutOfTheSimulation) {
  engine::GameObject* a = PlaceNext(8, 0.0f);
  a->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.0f, -3.0f});
  // Freezing has to clear the falling speed as well as stop the simulation of the body, which is
  // why the animal was given -3 first.
  pile.FreezeAll();
  auto* body = a->GetComponent<engine::Rigidbody2D>();
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(body->simulated());
  EXPECT_EQ(body->velocity().y, 0.0f);
  const engine::Vec2 before = a->transform().position();
  // Thirty frames are half a second of world time, long enough for a body still in the simulation
  // to drop visibly.
  for (int f = 0; f < 30; ++f) rt->Tick(1.0f / 60.0f);
  EXPECT_EQ(a->transform().position().y, before.y) << "the frozen pile does not fall";
}

}  // namespace
}  // namespace zt::match::testing
