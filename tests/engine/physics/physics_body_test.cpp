/*
 * Checks how a rigid body and its object's transform drive each other: steps write the body's pose
 * to the transform, and moving the transform from game code moves the body. Each test builds its
 * own scene, changes a body, collider or object, advances by steps or seconds and reads the pose
 * back. The top of the ground is at height 0, so a unit box at rest has its centre at 0.5. Sleep,
 * activation, simulation, body type, constraints and mass are covered in turn.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace zt::engine {
namespace {

using physics_test::PhysicsScene;

TEST(PhysicsBody, FallingBoxLandsThenSleepsWithExactlyZeroVelocity) {
  PhysicsScene s;
  s.Ground();
  GameObject& box = s.Box({0.0f, 3.0f});
  Rigidbody2D& body = PhysicsScene::Body(box);

  s.Steps(1);
  EXPECT_LT(box.transform().position().y, 3.0f) << "the body writes its pose back to the transform";
  EXPECT_LT(body.velocity().y, 0.0f);

  ASSERT_TRUE(s.RunUntil([&] { return body.IsSleeping(); }, 5.0f));
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box.transform().rotation(), 0.0f, 0.01f);
  // The settle check compares with exact zero.
  EXPECT_EQ(body.velocity(), (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(body.angularVelocity(), 0.0f);
  s.Seconds(1.0f);
  EXPECT_TRUE(body.IsSleeping()) << "a settled body stays asleep";
}

// Sleep rules: 0.5 s below 0.01 units/s and 2 degrees/s.
TEST(PhysicsBody, SleepsOnlyHalfASecondAfterFallingBelowTheTolerances) {
  struct Case {
    Vec2 velocity;
    float spin;
    bool sleeps;
  };
  // The rows sit on both sides of each tolerance: 0.005 and 0.02 around 0.01 units/s, and 1 and 3
  // around 2 degrees/s.
  const Case cases[] = {
      {{0.005f, 0.0f}, 0.0f, true},  {{0.02f, 0.0f}, 0.0f, false},
      {{0.0f, 0.0f}, 1.0f, true},    {{0.0f, 0.0f}, 3.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.velocity.x) + " units/s, " + ::testing::PrintToString(c.spin) + " deg/s");
    PhysicsScene s;
    Rigidbody2D& body = PhysicsScene::Body(s.Box({0.0f, 5.0f}));
    // Gravity and drag are turned off so that the body keeps the speed it was given. Otherwise it
    // would speed up or slow down across the very limits being tested.
    body.SetGravityScale(0.0f);
    body.SetAngularDrag(0.0f);
    body.SetVelocity(c.velocity);
    body.SetAngularVelocity(c.spin);
    s.Seconds(0.4f);
    EXPECT_FALSE(body.IsSleeping()) << "too early to sleep";
    // The total is now 0.6 s, past the half second that a slow body must wait.
    s.Seconds(0.2f);
    EXPECT_EQ(body.IsSleeping(), c.sleeps);
    if (c.sleeps) {
      // Falling asleep clears what speed was left, so 0.005 becomes exactly zero.
      EXPECT_EQ(body.velocity(), (Vec2{0.0f, 0.0f}));
      EXPECT_EQ(body.angularVelocity(), 0.0f);
    } else {
      EXPECT_EQ(body.velocity(), c.velocity) << "a body awake with no forces keeps its speed";
    }
  }
}

TEST(PhysicsBody, MovingTheTransformTeleportsAndWakesTheBody) {
  PhysicsScene s;
  s.Ground();
  GameObject& box = s.Box({0.0f, 0.5f});
  Rigidbody2D& body = PhysicsScene::Body(box);
  // The box must be asleep before it is moved, or the later check that it woke would prove
  // nothing.
  ASSERT_TRUE(s.RunUntil([&] { return body.IsSleeping(); }));

  box.transform().SetPosition({5.0f, 4.0f});
  box.transform().SetRotation(30.0f);
  s.Steps(1);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_NEAR(body.position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(body.position().y, 4.0f, 0.01f) << "one step of falling from the new place";
  EXPECT_NEAR(body.rotation(), 30.0f, 1e-3f);

  ASSERT_TRUE(s.RunUntil([&] { return body.IsSleeping(); }));
  EXPECT_NEAR(box.transform().position().x, 5.0f, 1.0f) << "it landed where it was put (tipping off its corner), not at 0";
  EXPECT_LT(box.transform().position().y, 0.75f);
}

TEST(PhysicsBody, AngularVelocityIsInDegreesPerSecond) {
  PhysicsScene s;
  GameObject& box = s.Box({0.0f, 5.0f});
  Rigidbody2D& body = PhysicsScene::Body(box);
  body.SetGravityScale(0.0f);
  body.SetAngularDrag(0.0f);
  body.SetAngularVelocity(90.0f);
  EXPECT_NEAR(body.angularVelocity(), 90.0f, 1e-3f);
  s.Seconds(1.0f);
  // At 90 degrees per second, one second gives a quarter turn. Taken as radians, the same number
  // would spin the box more than 50 times faster.
  EXPECT_NEAR(box.transform().rotation(), 90.0f, 0.1f);
  EXPECT_NEAR(body.angularVelocity(), 90.0f, 1e-3f);
}

TEST(PhysicsBody, ValuesSetBeforeTheObjectIsActiveReachTheBody) {
  PhysicsScene s;
  GameObject& go = s.rt.CreateObject("late");
  // The object is switched off before the component is added, so no body exists yet. The values
  // set below must be kept by the component and handed over when the object becomes active.
  go.SetActive(false);
  go.transform().SetPosition({0.0f, 5.0f});
  auto* body = go.AddComponent<Rigidbody2D>();
  go.AddComponent<BoxCollider2D>();
  body->SetGravityScale(0.0f);
  body->SetVelocity({2.0f, 0.0f});
  body->SetAngularVelocity(45.0f);
  s.Seconds(0.5f);
  EXPECT_EQ(go.transform().position().x, 0.0f) << "an inactive object has no body yet";

  go.SetActive(true);
  // Read before any step has run, so the values must have been applied during activation itself.
  EXPECT_EQ(body->velocity(), (Vec2{2.0f, 0.0f}));
  EXPECT_NEAR(body->angularVelocity(), 45.0f, 1e-3f);
  s.Seconds(0.5f);
  // 2 units per second for half a second is 1 unit, which shows that the time spent inactive added
  // no movement.
  EXPECT_NEAR(go.transform().position().x, 1.0f, 0.01f);
}

TEST(PhysicsBody, NotSimulatedBodyStaysPutAndTakesNoPartUntilSimulatedAgain) {
  PhysicsScene s;
  s.Ground();
  GameObject& held = s.Box({0.0f, 3.0f}, {1.0f, 1.0f}, "held");
  Rigidbody2D& body = PhysicsScene::Body(held);
  body.SetSimulated(false);
  GameObject& dropped = s.Box({0.0f, 6.0f}, {1.0f, 1.0f}, "dropped");

  s.Seconds(2.0f);
  EXPECT_EQ(held.transform().position(), (Vec2{0.0f, 3.0f}));
  EXPECT_NEAR(dropped.transform().position().y, 0.5f, 0.02f) << "fell through the held box onto the ground";
  EXPECT_EQ(s.physics().OverlapPoint({0.0f, 3.0f}), nullptr) << "queries do not see it";

  held.transform().SetPosition({4.0f, 3.0f});  // game code may place it meanwhile
  // Rejoining the simulation must take the pose from the transform as it is now. The box then
  // lands at x = 4 and not below the place where it was held.
  body.SetSimulated(true);
  ASSERT_TRUE(s.RunUntil([&] { return body.IsSleeping(); }));
  EXPECT_NEAR(held.transform().position().x, 4.0f, 0.05f);
  EXPECT_NEAR(held.transform().position().y, 0.5f, 0.02f);
}

TEST(PhysicsBody, DeactivatedOrDestroyedObjectsLeaveTheWorld) {
  PhysicsScene s;
  GameObject& ground = s.Ground();
  GameObject& a = s.Box({0.0f, 0.5f}, {1.0f, 1.0f}, "a");
  ASSERT_TRUE(s.RunUntil([&] { return PhysicsScene::Body(a).IsSleeping(); }));

  // Box `a` is asleep at this point, and a sleeping body does not start to fall by itself.
  // Removing the ground has to wake what rests on it.
  ground.SetActive(false);
  s.Seconds(0.5f);
  EXPECT_LT(a.transform().position().y, -0.5f) << "the sleeping box woke and fell";

  ground.SetActive(true);
  // A new box tests the returned ground, because `a` has already dropped below its surface.
  GameObject& b = s.Box({5.0f, 2.0f}, {1.0f, 1.0f}, "b");
  s.Seconds(1.5f);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f) << "the ground is back";

  s.rt.Destroy(ground);
  s.Seconds(0.5f);
  EXPECT_LT(b.transform().position().y, 0.0f);
}

TEST(PhysicsBody, KinematicMovePositionArrivesExactlyAndPushes) {
  PhysicsScene s;
  s.Ground();
  GameObject& crate = s.Box({2.0f, 0.5f}, {1.0f, 1.0f}, "crate");
  GameObject& pusher = s.Box({0.0f, 0.5f}, {1.0f, 1.0f}, "pusher");
  Rigidbody2D& kinematic = PhysicsScene::Body(pusher);
  kinematic.SetBodyType(RigidbodyType2D::Kinematic);
  s.Seconds(0.5f);

  for (int i = 1; i <= 100; ++i) {
    // The target moves 0.03 per step, so after 100 steps the pusher is at x = 3. Its height of
    // 0.52 keeps it slightly above the resting height of 0.5.
    kinematic.MovePosition({0.03f * static_cast<float>(i), 0.52f});
    s.Steps(1);
    // The comparison is exact at every step: a kinematic move must end on its target, with no
    // rounding error building up over the run.
    ASSERT_EQ(kinematic.position(), (Vec2{0.03f * static_cast<float>(i), 0.52f}));
  }
  EXPECT_EQ(kinematic.velocity(), (Vec2{0.0f, 0.0f})) << "the move's velocity lasts one step";
  EXPECT_EQ(pusher.transform().position(), kinematic.position());
  // Both boxes are 1 wide, so when they touch their centres are 1 apart and the crate should be
  // near x = 4. The 0.9 allows for a little overlap.
  EXPECT_GT(crate.transform().position().x, 3.0f + 0.9f) << "pushed ahead of the pusher";

  pusher.transform().SetPosition({-5.0f, 3.0f});  // a kinematic body follows its transform too
  s.Steps(1);
  EXPECT_EQ(kinematic.position(), (Vec2{-5.0f, 3.0f})) << "no gravity on a kinematic body";
}

TEST(PhysicsBody, ConstraintsFreezeRotationAndAxes) {
  PhysicsScene s;
  s.Ground();
  GameObject& tilted = s.Box({0.0f, 2.0f}, {1.0f, 1.0f}, "tilted");
  tilted.transform().SetRotation(30.0f);
  PhysicsScene::Body(tilted).SetConstraints(RigidbodyConstraints2D::FreezeRotation);
  GameObject& rail = s.Box({5.0f, 2.0f}, {1.0f, 1.0f}, "rail");
  Rigidbody2D& railBody = PhysicsScene::Body(rail);
  railBody.SetConstraints(RigidbodyConstraints2D::FreezePositionX);
  // Without the constraint, this speed would carry the box 4.5 units in the 1.5 s that follow. The
  // check below expects x to be exactly 5.
  railBody.SetVelocity({3.0f, 0.0f});

  s.Seconds(1.5f);
  EXPECT_EQ(tilted.transform().rotation(), 30.0f) << "landed on a corner without turning";
  EXPECT_EQ(rail.transform().position().x, 5.0f);
  EXPECT_NEAR(rail.transform().position().y, 0.5f, 0.02f) << "y still free";
}

TEST(PhysicsBody, MassFollowsDensityUntilSetAndSurvivesShapeChanges) {
  PhysicsScene s;
  GameObject& go = s.Box({0.0f, 5.0f}, {2.0f, 2.0f});
  Rigidbody2D& body = PhysicsScene::Body(go);
  EXPECT_NEAR(body.mass(), 4.0f, 1e-4f) << "density 1 times an area of 4";
  // While the mass is automatic, a new density counts from the next step: 2 times an area of 4 is
  // 8.
  go.GetComponent<BoxCollider2D>()->SetDensity(2.0f);
  s.Steps(1);
  EXPECT_NEAR(body.mass(), 8.0f, 1e-4f);

  // Setting a mass turns the automatic mass off. The circle added next would otherwise make the
  // body heavier, but the mass has to stay at 10.
  body.SetMass(10.0f);
  EXPECT_FALSE(body.useAutoMass());
  go.AddComponent<CircleCollider2D>(1.0f)->SetOffset({3.0f, 0.0f});
  s.Steps(1);
  EXPECT_NEAR(body.mass(), 10.0f, 1e-4f) << "a fixed mass stays when colliders change";
  EXPECT_GT(body.inertia(), 0.0f);
}

}  // namespace
}  // namespace zt::engine
