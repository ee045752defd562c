/*
 * Drives the stage's chick spawning through simulated mouse and touch input, and checks how many
 * chicks appear, in what pose, and how the score follows them. Each test starts from a freshly
 * loaded stage, sets the pointer, runs frames, then reads back the tagged objects, the score and
 * the label. A frame calls HiyokoStep before the engine's Tick, so a step sees the pointer state
 * set just before it. The later tests follow chicks that fall out of the world, which costs a
 * point, and chicks swept away by StopChicks, which does not.
 */
#include "match/stage/hiyoko_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/stage/match_stage.h"
#include "stage_fixture.h"

namespace zt::match {
namespace {

using namespace zt::match::testing;

constexpr float kDt = 1.0f / 60.0f;

class Chicks : public ::testing::Test {
 protected:
  StageWorld world{NotchedIPhoneSpec()};
  MatchStage* stage = nullptr;

  void SetUp() override {
    world.Load();
    stage = &world.stage();
  }
  // One frame of the waiting loop: the controller's chick step, then the engine's frame.
  void Frame() {
    stage->HiyokoStep(kDt);
    world.rt->Tick(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  size_t ChickCount() { return world.rt->FindGameObjectsWithTag(stage_names::kHiyokoTag).size(); }
  std::string LabelText() {
    return world.object(stage_names::kHiyokoLabel).GetComponent<engine::Label>()->text;
  }
};

TEST_F(Chicks, NothingWithoutThePointer) {
  // Two seconds would be enough for six chicks if a pointer were held.
  Frames(120);
  EXPECT_EQ(ChickCount(), 0u);
  EXPECT_EQ(stage->hiyokoScore, 0);
}

TEST_F(Chicks, HoldingSpawnsEveryIntervalAtThePointer) {
  const engine::Vec2 screen{562.0f, 1600.0f};
  world.rt->input().PressMouse(screen);
  Frames(60);  // 1 s: a chick each time more than 0.3 s has gathered
  EXPECT_EQ(ChickCount(), 3u);
  EXPECT_EQ(stage->hiyokoScore, 3);
  EXPECT_EQ(LabelText(), "3");

  world.rt->input().ReleaseMouse(screen);
  // A further second without the pointer must leave the score at 3, so gathered time alone does
  // not spawn.
  Frames(60);
  EXPECT_EQ(stage->hiyokoScore, 3);
}

TEST_F(Chicks, SpawnPoseScaleAndRotation) {
  stage->hiyokoInterval = 0.0f;  // one chick a frame, to see many draws
  const engine::Vec2 screen{300.0f, 1500.0f};
  world.rt->input().PressMouse(screen);
  const engine::Vec2 world_at = engine::Camera::Main(*world.rt)->ScreenToWorldPoint(screen);
  int big = 0, spawned = 0;
  for (int i = 0; i < 1000; ++i) {
    // Calls the step directly instead of Frame, so that each new chick is inspected before Tick
    // lets physics move it off its spawn point.
    stage->HiyokoStep(kDt);
    for (engine::GameObject* chick : world.rt->FindGameObjectsWithTag(stage_names::kHiyokoTag)) {
      // Destroy takes effect at the end of the frame, so a chick already marked could still be
      // found by its tag and be counted twice.
      if (chick->destroyed()) continue;
      ++spawned;
      const float scale = chick->transform().localScale().x;
      ASSERT_TRUE(scale == 1.2f || scale == 0.8f) << scale;
      big += scale == 1.2f;
      const float r = chick->transform().rotation();
      // Equal to its own floor means a whole number of degrees, from 0 to 359.
      ASSERT_EQ(r, std::floor(r));
      ASSERT_GE(r, 0.0f);
      ASSERT_LT(r, 360.0f);
      ASSERT_NEAR(chick->transform().position().x, world_at.x, 1e-4f);
      ASSERT_NEAR(chick->transform().position().y, world_at.y, 1e-4f);
      ASSERT_NE(chick->GetComponent<HiyokoController>(), nullptr);
      world.rt->Destroy(*chick);
    }
    world.rt->Tick(kDt);
  }
  EXPECT_EQ(spawned, 1000);
  // With 1000 draws at one in 25, about 40 are expected with a standard deviation near 6, so the
  // limits of 15 and 75 leave room for chance on both sides.
  EXPECT_GT(big, 15);  // about one in 25
  EXPECT_LT(big, 75);
}

TEST_F(Chicks, NoSpawnOverTheInterface) {
  engine::GameObject& canvas = world.rt->CreateObject("TestCanvas");
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& button = world.rt->CreateObject("TestButton", &canvas.transform());
  button.transform().SetLocalPosition({562.0f, 300.0f});
  button.AddComponent<engine::Image>()->size = {300.0f, 120.0f};

  // The press lands on the button's own position, so the interface is under the pointer for the
  // whole second.
  world.rt->input().PressMouse({562.0f, 300.0f});
  Frames(60);
  EXPECT_EQ(ChickCount(), 0u);
  // The gathered time is not lost: leaving the button spawns at once.
  world.rt->input().MoveMouse({562.0f, 1500.0f});
  Frame();
  // A full second had gathered, yet one frame gives one chick: the surplus is not paid out as
  // several at once.
  EXPECT_EQ(ChickCount(), 1u);
}

TEST_F(Chicks, TouchesCountAsThePointer) {
  world.rt->input().SetTouches({{0, {562.0f, 1600.0f}, engine::TouchPhase::Stationary}});
  // 20 frames are 0.33 s, just past the 0.3 s interval, so exactly one chick is due.
  Frames(20);
  EXPECT_EQ(ChickCount(), 1u);
  world.rt->input().SetTouches({{0, {562.0f, 1600.0f}, engine::TouchPhase::Ended}});
  // A touch still counted as held would add two more chicks in these 40 frames.
  Frames(40);
  EXPECT_EQ(ChickCount(), 1u);
}

TEST_F(Chicks, AChickFallingOffTheWorldTakesItsPointBack) {
  // Far left, beyond the ground: the chick drops past the water and out of the world.
  world.rt->input().PressMouse({20.0f, 1400.0f});
  // Long enough for one chick and too short for a second, so the score can be followed from 1 back
  // to 0.
  Frames(20);
  world.rt->input().ReleaseMouse({20.0f, 1400.0f});
  ASSERT_EQ(stage->hiyokoScore, 1);
  Frames(60 * 4);
  EXPECT_EQ(ChickCount(), 0u);
  EXPECT_EQ(stage->hiyokoScore, 0);
  EXPECT_EQ(LabelText(), "0");
}

TEST_F(Chicks, AChickOnTheGroundStays) {
  world.rt->input().PressMouse({562.0f, 1400.0f});
  Frames(20);
  world.rt->input().ReleaseMouse({562.0f, 1400.0f});
  Frames(60 * 4);
  ASSERT_EQ(ChickCount(), 1u);
  // A height above -2 shows that the chick came to rest on the ground and is not still falling.
  EXPECT_GT(world.rt->FindWithTag(stage_names::kHiyokoTag)->transform().position().y, -2.0f);
  EXPECT_EQ(stage->hiyokoScore, 1);
}

TEST_F(Chicks, MatchStartSweepsThemAwayButKeepsTheScore) {
  world.rt->input().PressMouse({562.0f, 1600.0f});
  // 40 frames are 0.67 s, which covers two intervals of 0.3 s.
  Frames(40);
  ASSERT_EQ(stage->hiyokoScore, 2);
  stage->StopChicks();
  Frames(60);  // still held: spawning has stopped
  EXPECT_EQ(ChickCount(), 0u);
  // Chicks removed by StopChicks keep their points, unlike those that fall out of the world.
  EXPECT_EQ(stage->hiyokoScore, 2);
  EXPECT_FALSE(stage->isCreateHiyoko);
  stage->HideHiyokoLabel();
  EXPECT_FALSE(world.object(stage_names::kHiyokoLabel).activeSelf());
}

TEST_F(Chicks, ALostChickIsCountedOnce) {
  world.rt->input().PressMouse({562.0f, 1600.0f});
  Frames(20);
  world.rt->input().ReleaseMouse({562.0f, 1600.0f});
  engine::GameObject* chick = world.rt->FindWithTag(stage_names::kHiyokoTag);
  ASSERT_NE(chick, nullptr);
  // Puts the chick straight below the depth at which it counts as lost, without waiting for a
  // fall.
  chick->transform().SetPosition({0.0f, -10.5f});
  auto* controller = chick->GetComponent<HiyokoController>();
  controller->Update();
  // If the first call did not mark the chick as counted, this one would take the score from 0 to
  // -1.
  controller->Update();  // again in the same frame, before the end-of-frame removal
  EXPECT_EQ(stage->hiyokoScore, 0);
}

}  // namespace
}  // namespace zt::match
