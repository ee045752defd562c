/*
 * Checks overlap queries, raycasts and the layer collision matrix against a known scene.
 * QueryScene places a box, a ball and a trigger zone over the ground and lets them settle, and the
 * tests compare the colliders found with its stored pointers. Masks and the trigger flag narrow
 * the results, and several queries follow a move or a change with no step in between. The layer
 * test starts from a plain scene instead and watches which boxes fall through the ground.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace zt::engine {
namespace {

using physics_test::PhysicsScene;

constexpr int kBoxLayer = 8;
constexpr int kBallLayer = 9;

// Ground (top at y = 0), a box at x = 0 on layer 8, a ball at x = 3 on layer 9 and a
// trigger zone at (-3, 2), all at rest.
struct QueryScene : PhysicsScene {
  // Pointers into objects held by the scene's runtime, valid while the scene lives and the objects
  // are not destroyed.
  Collider2D* ground;
  Collider2D* box;
  Collider2D* ball;
  Collider2D* zone;

  // Creation order is ground, box, ball, zone. The expected lists name overlap results in that
  // order, so reordering these lines breaks them.
  QueryScene() {
    ground = Ground().GetComponent<Collider2D>();
    GameObject& b = Box({0.0f, 0.5f}, {1, 1}, "box");
    b.SetLayer(kBoxLayer);
    box = b.GetComponent<Collider2D>();
    GameObject& c = rt.CreateObject("ball");
    c.SetLayer(kBallLayer);
    c.transform().SetPosition({3.0f, 0.5f});
    c.AddComponent<Rigidbody2D>();
    ball = c.AddComponent<CircleCollider2D>(0.5f);
    GameObject& z = rt.CreateObject("zone");
    z.transform().SetPosition({-3.0f, 2.0f});
    zone = z.AddComponent<BoxCollider2D>();
    zone->SetTrigger(true);
    // The bodies start at their resting height; the steps settle them on the ground before
    // anything is measured.
    Seconds(1.0f);
  }
};

QueryFilter Mask(uint32_t mask, bool triggers = true) { return {mask, triggers}; }

TEST(PhysicsQueries, OverlapPointBoxAndCircle) {
  QueryScene s;
  PhysicsWorld& w = s.physics();
  const uint32_t notBox = kAllLayers & ~LayerBit(kBoxLayer);
  struct Case {
    const char* name;
    std::vector<Collider2D*> found;
    std::vector<Collider2D*> expected;
  };
  // The queries run while this table is built; the loop only compares. The corner point lies 0.45
  // off the ball's centre on both axes, a distance of 0.64 and so beyond the radius of 0.5. The
  // flat box covers x = -0.5 to 3.5 at y = 0.4 to 0.6; turned by 90 degrees it covers x = 1.4 to
  // 1.6 and y = -1.5 to 2.5, passing between box and ball into the ground. The small circle
  // reaches down only to y = 0.4, the big one to -0.7.
  const Case cases[] = {
      {"point in box", w.OverlapPointAll({0.2f, 0.7f}), {s.box}},
      {"point in ball", w.OverlapPointAll({3.3f, 0.5f}), {s.ball}},
      {"point in ball's corner square", w.OverlapPointAll({3.45f, 0.95f}), {}},
      {"point in trigger", w.OverlapPointAll({-3.0f, 2.0f}), {s.zone}},
      {"point in trigger, triggers off", w.OverlapPointAll({-3.0f, 2.0f}, Mask(kAllLayers, false)), {}},
      {"point masked out", w.OverlapPointAll({0.2f, 0.7f}, Mask(notBox)), {}},
      {"empty air", w.OverlapPointAll({10.0f, 10.0f}), {}},
      {"long flat box", w.OverlapBoxAll({1.5f, 0.5f}, {4.0f, 0.2f}, 0.0f), {s.box, s.ball}},
      {"same box stood up", w.OverlapBoxAll({1.5f, 0.5f}, {4.0f, 0.2f}, 90.0f), {s.ground}},
      {"small circle between", w.OverlapCircleAll({1.5f, 1.0f}, 0.6f), {}},
      {"big circle", w.OverlapCircleAll({1.5f, 0.5f}, 1.2f), {s.ground, s.box, s.ball}},
      {"big circle, only balls", w.OverlapCircleAll({1.5f, 0.5f}, 1.2f, Mask(LayerBit(kBallLayer))), {s.ball}},
      {"zero-size box", w.OverlapBoxAll({0.0f, 0.5f}, {0.0f, 1.0f}, 0.0f), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.name;
  EXPECT_EQ(w.OverlapPoint({0.2f, 0.7f}), s.box);
  EXPECT_EQ(w.OverlapCircle({1.5f, 0.5f}, 1.2f), s.ground) << "the first in creation order";
  // Asks one collider directly; the box ends at x = 0.5.
  EXPECT_TRUE(s.box->OverlapPoint({0.4f, 0.9f}));
  EXPECT_FALSE(s.box->OverlapPoint({0.6f, 0.9f}));
}

TEST(PhysicsQueries, RaycastFirstAndAllHits) {
  QueryScene s;
  PhysicsWorld& w = s.physics();

  // At y = 0.5 the ray passes over the ground and under the zone. It meets the box at x = -0.5
  // after 9.5 and the ball at x = 2.5 after 12.5, and the hits come sorted by distance.
  const std::vector<RaycastHit2D> all = w.RaycastAll({-10.0f, 0.5f}, {1.0f, 0.0f}, 20.0f);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, s.box);
  EXPECT_NEAR(all[0].distance, 9.5f, 0.02f);
  EXPECT_NEAR(all[0].point.x, -0.5f, 0.02f);
  EXPECT_NEAR(all[0].normal.x, -1.0f, 1e-4f);
  EXPECT_EQ(all[0].rigidbody, s.box->attachedRigidbody());
  EXPECT_EQ(all[1].collider, s.ball);
  EXPECT_NEAR(all[1].distance, 12.5f, 0.02f);

  EXPECT_EQ(w.Raycast({-10.0f, 0.5f}, {2.0f, 0.0f}, 20.0f).collider, s.box) << "any direction length";
  EXPECT_EQ(w.Raycast({-10.0f, 0.5f}, {1.0f, 0.0f}, 20.0f, Mask(~LayerBit(kBoxLayer))).collider, s.ball);
  EXPECT_FALSE(w.Raycast({-10.0f, 0.5f}, {1.0f, 0.0f}, 5.0f)) << "too short";
  // y = 2 is above the box and the ball, whose tops are at 1, so the zone is the only thing on
  // this line and switching triggers off leaves no hit.
  EXPECT_EQ(w.Raycast({-10.0f, 2.0f}, {1.0f, 0.0f}).collider, s.zone) << "an endless ray hits the trigger";
  EXPECT_FALSE(w.Raycast({-10.0f, 2.0f}, {1.0f, 0.0f}, PhysicsWorld::kRayInfinity, Mask(kAllLayers, false)));
  EXPECT_FALSE(w.Raycast({-10.0f, 0.5f}, {0.0f, 0.0f}, 20.0f)) << "no direction, no hit";

  const RaycastHit2D inside = w.Raycast({0.0f, 0.5f}, {1.0f, 0.0f}, 20.0f);
  EXPECT_EQ(inside.collider, s.box) << "a ray starting inside hits at once";
  EXPECT_EQ(inside.distance, 0.0f);
  const RaycastHit2D down = w.Raycast({6.0f, 5.0f}, {0.0f, -1.0f}, 10.0f);
  EXPECT_EQ(down.collider, s.ground);
  EXPECT_NEAR(down.point.y, 0.0f, 0.02f);
  EXPECT_NEAR(down.normal.y, 1.0f, 1e-4f);
}

TEST(PhysicsQueries, QueriesSeeMovesMadeSinceTheLastStep) {
  QueryScene s;
  // No step follows, so the queries have to bring the moved transform into the world themselves.
  s.box->transform().SetPosition({6.0f, 4.0f});
  EXPECT_EQ(s.physics().OverlapPoint({6.0f, 4.0f}), s.box);
  EXPECT_EQ(s.physics().OverlapPoint({0.0f, 0.5f}), nullptr);
  PhysicsScene::Body(s.ball->gameObject()).SetSimulated(false);
  EXPECT_EQ(s.physics().OverlapPoint({3.0f, 0.5f}), nullptr) << "a body out of the simulation is out of queries";
}

// What the game does before a drop: lift the hanging animal out of the pile in small steps.
TEST(PhysicsQueries, OverlapColliderLiftsAHeldBodyOutOfThePile) {
  QueryScene s;
  GameObject& held = s.Box({0.2f, 0.8f}, {1, 1}, "held");  // sunk 0.7 into the box
  // Out of the simulation the body neither falls nor gets pushed out of the pile, yet its collider
  // can still be passed to OverlapCollider.
  PhysicsScene::Body(held).SetSimulated(false);
  auto* collider = held.GetComponent<Collider2D>();
  collider->SetTrigger(true);

  EXPECT_EQ(s.physics().OverlapCollider(*collider), (std::vector<Collider2D*>{s.box}));
  int lifts = 0;
  // Lifting by 0.7 plus the skins takes about 72 rounds of 0.01. The limit of 200 ends the loop if
  // the overlap never clears.
  while (!s.physics().OverlapCollider(*collider).empty() && lifts < 200) {
    held.transform().Translate({0.0f, 0.01f});
    ++lifts;
  }
  EXPECT_LT(lifts, 200);
  // Free once the two Box2D skins (0.01 each) no longer touch.
  const float boxTop = s.box->transform().position().y + 0.5f;
  // The tolerance is one lift of 0.01 plus rounding, since the loop can overshoot by up to one
  // lift.
  EXPECT_NEAR(held.transform().position().y - 0.5f, boxTop + 0.02f, 0.011f);

  // Now spans y = -0.7 to 0.3 and so reaches into both the ground and the box. The ground was left
  // on layer 0, which the mask below selects.
  held.transform().SetPosition({0.0f, -0.2f});
  EXPECT_EQ(s.physics().OverlapCollider(*collider), (std::vector<Collider2D*>{s.ground, s.box}));
  EXPECT_EQ(s.physics().OverlapCollider(*collider, Mask(LayerBit(0))), (std::vector<Collider2D*>{s.ground}));
}

TEST(PhysicsQueries, OverlapColliderLeavesOutTheBodysOwnColliders) {
  QueryScene s;
  GameObject& two = s.Box({6.0f, 3.0f}, {1, 1}, "two");
  auto* second = two.AddComponent<CircleCollider2D>(0.5f);
  // Moves the circle's centre onto the box's right edge, so the two overlap and only their shared
  // body keeps the box out of the result.
  second->SetOffset({0.5f, 0.0f});
  EXPECT_TRUE(s.physics().OverlapCollider(*second).empty());
}

TEST(PhysicsLayers, MatrixDecidesWhichLayersCollide) {
  PhysicsScene s;
  LogCapture capture(s.rt.log());
  GameObject& ground = s.Ground();
  ground.SetLayer(9);
  GameObject& resting = s.Box({0.0f, 0.5f}, {1, 1}, "resting");
  resting.SetLayer(8);
  // Stays on layer 0 as a control: it must keep resting while the pair 8 and 9 is switched off.
  GameObject& other = s.Box({3.0f, 0.5f}, {1, 1}, "other");
  ASSERT_TRUE(s.RunUntil([&] { return PhysicsScene::Body(resting).IsSleeping(); }));

  EXPECT_TRUE(s.physics().GetLayerCollision(8, 9));
  s.physics().SetLayerCollision(8, 9, false);
  EXPECT_FALSE(s.physics().GetLayerCollision(9, 8)) << "symmetric";
  s.Seconds(1.0f);
  EXPECT_LT(resting.transform().position().y, -1.0f) << "the sleeper woke and fell through";
  EXPECT_NEAR(other.transform().position().y, 0.5f, 0.02f) << "layer 0 still collides with 9";

  s.physics().SetLayerCollision(8, 9, true);
  GameObject& again = s.Box({-3.0f, 2.0f}, {1, 1}, "again");
  again.SetLayer(8);
  s.Seconds(1.5f);
  EXPECT_NEAR(again.transform().position().y, 0.5f, 0.02f);

  // The box already rests on the ground, so both the new layer and the matrix change have to reach
  // an existing contact.
  other.SetLayer(8);  // a layer changed at run time
  s.physics().SetLayerCollision(8, 9, false);
  s.Seconds(1.0f);
  EXPECT_LT(other.transform().position().y, -1.0f);

  // Layer 40 is out of range; the call is answered with a log line.
  s.physics().SetLayerCollision(3, 40, false);
  EXPECT_TRUE(capture.Contains("needs layers 0..31"));
}

}  // namespace
}  // namespace zt::engine
