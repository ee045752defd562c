/*
 * Checks how colliders turn into shapes in the physics world and how later changes reach them:
 * polygon pieces, object scale, child colliders, friction, materials and the trigger flag. Most
 * tests build a scene, let bodies fall or fall asleep, and read the resting height, which shows
 * where the shape's lower edge really is. Where a property changes at run time, the change is made
 * after contact exists, so that it has to reach a touching or sleeping body and not just a new
 * one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics_scene.h"

namespace zt::engine {
namespace {

using physics_test::CallbackLog;
using physics_test::PhysicsScene;
using Piece = PolygonCollider2D::Piece;

// Corners run counter-clockwise from the lower left, given x0 < x1 and y0 < y1.
Piece Rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

TEST(PhysicsCollider, PiecesOfOnePolygonAllCollideButLeaveTheGapsOpen) {
  PhysicsScene s;
  // Two platforms one unit thick (tops at y = 0) as two pieces of one static collider.
  GameObject& floor = s.rt.CreateObject("floor");
  auto* polygon = floor.AddComponent<PolygonCollider2D>();
  // SetPieces returns how many pieces were accepted. The two leave a gap from x = -2 to 2.
  ASSERT_EQ(polygon->SetPieces({Rect(-6, -1, -2, 0), Rect(2, -1, 6, 0)}), 2);
  GameObject& left = s.Box({-4.0f, 2.0f}, {1, 1}, "left");
  GameObject& right = s.Box({4.0f, 2.0f}, {1, 1}, "right");
  // Spans x = -0.5 to 0.5, well inside the gap; a single hull around both pieces would catch it at
  // y = 0.5.
  GameObject& middle = s.Box({0.0f, 2.0f}, {1, 1}, "middle");

  s.Seconds(1.5f);
  EXPECT_NEAR(left.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(right.transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(middle.transform().position().y, -1.0f) << "no hull fills the space between the pieces";
}

TEST(PhysicsCollider, ManyPieceBodyMovesAndReportsAsOne) {
  PhysicsScene s;
  GameObject& ground = s.Ground();
  auto* log = ground.AddComponent<CallbackLog>();
  // A table: two legs and a top, one rigid body.
  GameObject& table = s.rt.CreateObject("table");
  table.transform().SetPosition({0.0f, 3.0f});
  table.AddComponent<Rigidbody2D>();
  // The legs end 1 below the object's origin, so a table standing on them has its position at y =
  // 1.
  ASSERT_EQ(table.AddComponent<PolygonCollider2D>()->SetPieces(
                {Rect(-1.0f, -1.0f, -0.8f, 0.0f), Rect(0.8f, -1.0f, 1.0f, 0.0f), Rect(-1.0f, 0.0f, 1.0f, 0.2f)}),
            3);

  ASSERT_TRUE(s.RunUntil([&] { return PhysicsScene::Body(table).IsSleeping(); }));
  EXPECT_NEAR(table.transform().position().y, 1.0f, 0.02f) << "stands on its legs";
  EXPECT_NEAR(table.transform().rotation(), 0.0f, 0.1f);
  EXPECT_EQ(log->Count("enter table"), 1) << "two legs touching is one collision";
  ASSERT_EQ(log->enters.size(), 1u);
  EXPECT_GE(log->enters[0].contacts.size(), 2u) << "with the contact points of both legs";
}

TEST(PhysicsCollider, InvalidPiecesAreRejectedWithALogLineAndTheRestKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Piece piece;
    const char* reason;
  };
  // Each row breaks one rule, and reason is a part of the expected log line. The sliver has an
  // area of 0.5 * 10 * 0.0005 = 0.0025, so "no area" also covers very small areas. The bow tie
  // turns both ways. The pentagram turns the same way at every vertex but goes round twice, so
  // checking the turn direction alone would accept it.
  const Case cases[] = {
      {"two vertices", {{0, 0}, {1, 0}}, "3 to 8 vertices"},
      {"nine vertices", {{0, 0}, {1, 0}, {2, 0.5f}, {2.5f, 1}, {2.5f, 2}, {2, 3}, {1, 3.5f}, {0, 3}, {-0.5f, 1}}, "3 to 8"},
      {"concave", {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, "not convex"},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}}, "no area"},
      {"sliver", {{0, 0}, {10, 0}, {5, 0.0005f}}, "no area"},
      {"same point twice", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, "same place"},
      {"not a number", {{0, 0}, {nan, 0}, {0, 1}}, "finite"},
      {"bow tie", {{0, 0}, {2, 1}, {2, 0}, {0, 2}}, "not convex"},
      {"pentagram", {{0, 1}, {0.588f, -0.809f}, {-0.951f, 0.309f}, {0.951f, 0.309f}, {-0.588f, -0.809f}}, "winds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene and capture for each case, so that a line logged for an earlier case cannot
    // satisfy this one.
    PhysicsScene s;
    LogCapture capture(s.rt.log());
    GameObject& go = s.rt.CreateObject("animal7");
    auto* polygon = go.AddComponent<PolygonCollider2D>();
    // The valid square comes first, which makes the bad piece index 1 in the log line, and the
    // result counts only the square.
    EXPECT_EQ(polygon->SetPieces({Rect(0, 0, 1, 1), c.piece}), 1);
    EXPECT_TRUE(capture.Contains("\"animal7\": piece 1 rejected")) << capture.lines().size();
    EXPECT_TRUE(capture.Contains(c.reason));
    EXPECT_FALSE(polygon->AddPiece(c.piece));
    EXPECT_EQ(polygon->pieceCount(), 1);
    s.Steps(2);
    EXPECT_EQ(s.physics().OverlapPoint({0.5f, 0.5f}), polygon) << "the good piece still collides";
  }

  PhysicsScene s;
  auto* polygon = s.rt.CreateObject("clockwise").AddComponent<PolygonCollider2D>();
  EXPECT_TRUE(polygon->AddPiece({{0, 0}, {0, 1}, {1, 1}, {1, 0}})) << "either winding is fine";
  // The turn at (1, 0) is zero, as in the collinear case, but this piece has an area of 1.
  EXPECT_TRUE(polygon->AddPiece({{0, 0}, {1, 0}, {2, 0}, {2, 1}})) << "a vertex on an edge is still convex";
}

TEST(PhysicsCollider, ObjectScaleAppliesToShapes) {
  PhysicsScene s;
  s.Ground();
  GameObject& tall = s.Box({0.0f, 4.0f}, {1, 1}, "tall");
  // The scale is set after the collider was added, so the existing shape has to be rebuilt. Its
  // height becomes 3 and it rests at 1.5.
  tall.transform().SetLocalScale({2.0f, 3.0f});
  GameObject& ball = s.rt.CreateObject("ball");
  ball.transform().SetPosition({5.0f, 4.0f});
  // The radius becomes 0.5 * max(1, 4) = 2, which is also the resting height.
  ball.transform().SetLocalScale({1.0f, 4.0f});
  ball.AddComponent<Rigidbody2D>();
  ball.AddComponent<CircleCollider2D>(0.5f);

  s.Seconds(2.0f);
  EXPECT_NEAR(tall.transform().position().y, 1.5f, 0.02f);
  EXPECT_NEAR(ball.transform().position().y, 2.0f, 0.02f) << "a circle grows by the larger axis";
  // Inside the scaled box (x to 1, y to 3) but outside an unscaled one at the same position, which
  // would end at x = 0.5 and y = 2.
  EXPECT_EQ(s.physics().OverlapPoint({0.9f, 2.9f}), tall.GetComponent<Collider2D>());
}

TEST(PhysicsCollider, GroundScaledToZeroHasNoShapeAndComesBack) {
  PhysicsScene s;
  GameObject& ground = s.Ground({10.0f, 1.0f});
  GameObject& box = s.Box({0.0f, 0.5f});
  ASSERT_TRUE(s.RunUntil([&] { return PhysicsScene::Body(box).IsSleeping(); }));

  ground.transform().SetLocalScale({0.0f, 0.0f});  // what a shrink-to-nothing tween passes through
  s.Steps(1);
  EXPECT_EQ(s.physics().OverlapPoint({0.0f, -0.5f}), nullptr);
  ground.transform().SetLocalScale({1.0f, 1.0f});
  // No step runs between restoring the scale and this query, so the query itself has to pick up
  // the change.
  EXPECT_NE(s.physics().OverlapPoint({0.0f, -0.5f}), nullptr);
  s.Steps(10);
  EXPECT_GT(box.transform().position().y, -1.0f) << "the box woke when the ground went, and met it again";
}

TEST(PhysicsCollider, ChildCollidersJoinTheParentsBodyWhateverTheOrderAdded) {
  PhysicsScene s;
  s.Ground();
  GameObject& parent = s.rt.CreateObject("parent");
  parent.transform().SetPosition({0.0f, 3.0f});
  GameObject& arm = s.rt.CreateObject("arm", &parent.transform());
  arm.transform().SetLocalPosition({1.5f, -0.5f});
  auto* armCollider = arm.AddComponent<BoxCollider2D>(Vec2{1.0f, 2.0f});
  auto* own = parent.AddComponent<BoxCollider2D>();
  // Both colliders exist before there is a body, so adding the body has to collect them, including
  // the one on the child object.
  auto* body = parent.AddComponent<Rigidbody2D>();  // after its colliders

  EXPECT_EQ(armCollider->attachedRigidbody(), body);
  EXPECT_EQ(own->attachedRigidbody(), body);
  s.Seconds(3.0f);
  // The arm reaches 1.5 below the parent's centre; the parent box alone only 0.5.
  EXPECT_LT(std::abs(parent.transform().rotation()), 5.0f);
  EXPECT_NEAR(parent.transform().position().y, 1.5f, 0.05f);
  EXPECT_NEAR(arm.transform().position().x, 1.5f + parent.transform().position().x, 0.05f) << "the child moves along";
}

// Returns how far a box starting at x = 0 with speed 4 slides in 1.6 s. It starts 0.02 above the
// ground and touches it within the first 0.1 s, so the friction change hits a contact that already
// exists.
float SlideDistance(bool iceAfterLanding) {
  PhysicsScene s;
  GameObject& ground = s.Ground();
  GameObject& box = s.Box({0.0f, 0.52f});
  PhysicsScene::Body(box).SetVelocity({4.0f, 0.0f});
  s.Seconds(0.1f);
  if (iceAfterLanding) ground.GetComponent<Collider2D>()->SetFriction(0.0003f);
  s.Seconds(1.5f);
  return box.transform().position().x;
}

TEST(PhysicsCollider, FrictionChangedAtRunTimeAppliesToTouchingContacts) {
  const float normal = SlideDistance(false);
  const float ice = SlideDistance(true);
  EXPECT_GT(normal, 0.4f);
  // Compares two runs that differ only in the friction change, so no exact sliding distance is
  // needed.
  EXPECT_GT(ice, 2.0f * normal) << "normal " << normal << ", ice " << ice;
}

TEST(PhysicsCollider, BodyMaterialAppliesToCollidersWithoutTheirOwn) {
  PhysicsScene s;
  s.Ground();
  GameObject& box = s.Box({0.0f, 2.0f});
  // Set on the body after the collider was added; the collider has no material of its own and
  // reports the body's.
  PhysicsScene::Body(box).SetSharedMaterial(PhysicsMaterial2D{0.4f, 1.0f});
  EXPECT_EQ(box.GetComponent<Collider2D>()->material().bounciness, 1.0f);
  float highest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    s.Steps(1);
    // The fall from 2 to 0.5 takes about 0.55 s, or 28 steps. Skipping the first 31 keeps the
    // starting height of 2 out of the maximum, so only the rebound counts.
    if (i > 30) highest = std::max(highest, box.transform().position().y);
  }
  EXPECT_GT(highest, 1.5f) << "it bounced back up";
}

TEST(PhysicsCollider, SwitchingToTriggerLetsBodiesThrough) {
  PhysicsScene s;
  GameObject& ground = s.Ground();
  GameObject& box = s.Box({0.0f, 0.5f});
  // Waiting for sleep means the switch to a trigger also has to wake the box, or it would hang in
  // the air.
  ASSERT_TRUE(s.RunUntil([&] { return PhysicsScene::Body(box).IsSleeping(); }));
  auto* collider = ground.GetComponent<Collider2D>();
  ASSERT_NE(collider, nullptr);
  collider->SetTrigger(true);
  s.Seconds(1.0f);
  EXPECT_LT(box.transform().position().y, -1.0f);
}

}  // namespace
}  // namespace zt::engine
