// When a drop is taken and where it goes: the 0.7 s gate, a still pile, the drag clamp over
// the unshrunk ground, the lift out of an overlap, and the mouse's own rounding.
#include <gtest/gtest.h>

#include <cmath>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "match/remote_calls.h"
#include "match/stage/match_stage.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

// The pose of the last drop message client i received.
CreateAnimal2Args LastDrop(RpcRecorder& r, engine::Log& log) {
  auto drops = r.Named(rpc::kCreateAnimal2);
  if (drops.empty()) return {};
  return DecodeCreateAnimal2(drops.back()->args, log).value_or(CreateAnimal2Args{});
}

TEST(DropRules, RefusedUntilSevenTenthsOfASecondAfterTheAnimalIsHung) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  AnimalGenerator& g = h.gen(0);
  ASSERT_TRUE(h.RunUntil([&] { return g.drop().publisingnow; }, 8.0));  // CreateTopAnimal ran this frame
  const double hungAt = h.now();
  double acceptedAt = -1.0;
  h.RunUntil(
      [&] {
        if (g.DropTopAnimalTouch(0.0f)) acceptedAt = h.now();
        return acceptedAt >= 0.0;
      },
      2.0);
  ASSERT_GE(acceptedAt, 0.0);
  EXPECT_NEAR(acceptedAt - hungAt, 0.7, 1.5 * kFrame);
}

TEST(DropRules, RefusedWhileAnyPlacedAnimalMoves) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.PlayTurn(0, -1.0f));
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(1); }, 20.0));
  AnimalGenerator& g = h.gen(1);
  auto placed = g.createdAnimals.front().lock();
  auto* body = placed->GetComponent<engine::Rigidbody2D>();
  body->SetVelocity({0.3f, 0.0f});
  EXPECT_FALSE(g.isAnimalIsStopped());
  EXPECT_FALSE(g.DropTopAnimalTouch(1.0f));
  EXPECT_FALSE(g.creatingAnimal);
  body->SetVelocity({0.0f, 0.0f});
  EXPECT_TRUE(g.DropTopAnimalTouch(1.0f));
  EXPECT_TRUE(g.creatingAnimal);
}

TEST(DropRules, DragStopsAtSixTenthsOfTheUnshrunkGroundWidth) {
  HarnessOptions o;
  o.deviceA = "android";  // the touch path keeps the clamped x as it is
  o.prepare = [](engine::Runtime& rt, int) {
    // A friend room asking for the small ground: the master shrinks it on both clients.
    auto& config = core::QZMrxConfig::Instance(rt);
    config.gameMode = core::GameModeType::Friend;
    config.friendWord = "#small";
    core::keys::Write(core::StoresOf(rt), core::keys::roomword, "#small");
  };
  TwoClientHarness h(o);
  RpcRecorder& received = h.Record(1);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  for (int i = 0; i < 2; ++i) {
    const MatchStage* stage = h.gen(i).gameObject().GetComponent<MatchStage>();
    EXPECT_TRUE(stage->isShrink);
    EXPECT_LT(stage->daiObject.lock()->transform().localScale().x, 0.25f) << "the ground shrank on client " << i;
    EXPECT_FLOAT_EQ(stage->daiWidth, 4.8f) << "the drag limits keep the full ground's reach";
  }
  AnimalGenerator& g = h.gen(0);
  const float expected = g.daiPosX() - 0.6f * 4.8f;
  h.DragAndRelease(0, -20.0f, false);
  EXPECT_FLOAT_EQ(g.OwnTopAnimal()->transform().position().x, expected);
  h.rt(0).input().SetTouches({{0, h.ScreenAt(0, -20.0f), engine::TouchPhase::Ended}});
  h.Tick();
  ASSERT_TRUE(h.RunUntil([&] { return !received.Named(rpc::kCreateAnimal2).empty(); }, 1.0));
  EXPECT_FLOAT_EQ(LastDrop(received, h.rt(1).log()).animalPos.x, expected);
}

// Hangs the master's animal `depth` below where it just touches the first placed animal,
// then drops it; `lift` is how far the drop lifted it.
void LiftFromOverlap(float depth, float& lift, bool& stillOverlapped) {
  TwoClientHarness h;
  RpcRecorder& received = h.Record(1);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.PlayTurn(0, 0.0f));
  ASSERT_TRUE(h.PlayTurn(1, 0.0f));
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 20.0));
  AnimalGenerator& g = h.gen(0);
  engine::GameObject* top = g.OwnTopAnimal();
  ASSERT_NE(top, nullptr);
  auto* collider = top->GetComponent<engine::Collider2D>();
  ASSERT_NE(collider, nullptr);
  engine::PhysicsWorld& physics = h.rt(0).physics();
  // Lower it until it first overlaps the pile, then `depth` further.
  collider->SetEnabled(true);
  while (physics.OverlapCollider(*collider).empty()) top->transform().Translate({0.0f, -0.005f});
  top->transform().Translate({0.0f, -depth});
  collider->SetEnabled(false);
  const float startY = top->transform().position().y;
  const size_t dropsBefore = received.Named(rpc::kCreateAnimal2).size();
  ASSERT_TRUE(g.DropTopAnimalTouch(top->transform().position().x));
  collider->SetEnabled(true);
  collider->SetTrigger(true);
  stillOverlapped = !physics.OverlapCollider(*collider).empty();
  ASSERT_TRUE(h.RunUntil([&] { return received.Named(rpc::kCreateAnimal2).size() > dropsBefore; }, 1.0));
  lift = LastDrop(received, h.rt(1).log()).animalPos.y - startY;
}

TEST(DropRules, AnOverlappingDropIsLiftedByAtMostTwoTenths) {
  bool overlapped = false;
  float deep = 0.0f, shallow = 0.0f;
  ASSERT_NO_FATAL_FAILURE(LiftFromOverlap(1.0f, deep, overlapped));
  EXPECT_NEAR(deep, 0.2f, 1e-4f) << "twenty steps of 0.01 and no more";
  EXPECT_TRUE(overlapped);

  ASSERT_NO_FATAL_FAILURE(LiftFromOverlap(0.03f, shallow, overlapped));
  EXPECT_GT(shallow, 0.0f);
  EXPECT_LT(shallow, 0.1f);
  EXPECT_FALSE(overlapped) << "lifted just clear of the pile";
}

TEST(DropRules, TheMouseDropsAtTheTenthBelowAndStopsTheCountdownAtOnce) {
  TwoClientHarness h;  // the master plays with the mouse
  RpcRecorder& received = h.Record(1);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  AnimalGenerator& g = h.gen(0);
  EXPECT_TRUE(g.drop().doCountDown);
  EXPECT_TRUE(g.DropTopAnimalMouse(1.27f));
  EXPECT_FALSE(g.drop().doCountDown);
  EXPECT_EQ(g.drop().nowTime, 0.0f);
  ASSERT_TRUE(h.RunUntil([&] { return !received.Named(rpc::kCreateAnimal2).empty(); }, 1.0));
  EXPECT_FLOAT_EQ(LastDrop(received, h.rt(1).log()).animalPos.x, 1.2f);
  EXPECT_FALSE(g.DropTopAnimalMouse(0.5f)) << "one drop per turn";
}

TEST(DropRules, InputOverTheInterfaceIsIgnored) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  // The change button sits over the stage's lower left corner.
  engine::GameObject* change = h.rt(0).Find(scene_names::kChangeButton);
  change->transform().SetLocalScale({1.0f, 1.0f});
  const engine::Vec2 onButton = change->transform().position();
  engine::Input& in = h.rt(0).input();
  in.PressMouse(onButton);
  h.Tick();
  in.ReleaseMouse(onButton);
  h.Tick();
  EXPECT_FALSE(h.gen(0).creatingAnimal);
  EXPECT_EQ(h.gen(0).OwnTopAnimal()->transform().position().x, 0.0f);
}

}  // namespace
}  // namespace zt::match::testing
