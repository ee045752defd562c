/*
 * Drops boxes in small scenes and checks which collision and trigger callbacks arrive, how often,
 * in what order and with what data. CallbackLog components turn each callback into a string such
 * as "enter box", ending in the other side's name, and the tests count or order these strings once
 * the steps have run. The log's onEnter and onTriggerEnter hooks let a test destroy or deactivate
 * objects from inside a callback. A log records only what it receives, so it has to be attached
 * before the steps in which the contact begins.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

namespace zt::engine {
namespace {

using physics_test::CallbackLog;
using physics_test::PhysicsScene;

TEST(PhysicsCallbacks, TriggerReportsEnterAndExitToBothSides) {
  PhysicsScene s;
  GameObject& ground = s.Ground();
  GameObject& zone = s.rt.CreateObject("zone");
  zone.transform().SetPosition({0.0f, 4.0f});
  // The zone spans y = 3.5 to 4.5 and the box starts with its bottom at 6.5, so the box enters and
  // leaves the zone completely before it meets the ground.
  zone.AddComponent<BoxCollider2D>(Vec2{4.0f, 1.0f})->SetTrigger(true);
  auto* zoneLog = zone.AddComponent<CallbackLog>();
  GameObject& box = s.Box({0.0f, 7.0f});
  auto* boxLog = box.AddComponent<CallbackLog>();
  auto* groundLog = ground.AddComponent<CallbackLog>();

  s.Seconds(3.0f);
  for (auto [log, other] : {std::pair{zoneLog, "box"}, std::pair{boxLog, "zone"}}) {
    EXPECT_EQ(log->Count(std::string("trigger-enter ") + other), 1);
    // The number of stays depends on how many steps the overlap lasts, so only their presence is
    // checked.
    EXPECT_GT(log->Count(std::string("trigger-stay ") + other), 0);
    EXPECT_EQ(log->Count(std::string("trigger-exit ") + other), 1);
  }
  EXPECT_EQ(zoneLog->Count("enter box"), 0) << "a trigger never collides";
  EXPECT_EQ(groundLog->Count("enter box"), 1);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f) << "fell through the trigger onto the ground";
  // Order on the box: into the zone, out of it, then onto the ground.
  const auto& e = boxLog->events;
  // Gives the index of the first such event, or e.size() when there is none, so a missing enter or
  // exit of the zone fails the comparisons below.
  const auto at = [&](const std::string& name) { return std::find(e.begin(), e.end(), name) - e.begin(); };
  EXPECT_LT(at("trigger-enter zone"), at("trigger-exit zone"));
  EXPECT_LT(at("trigger-exit zone"), at("enter ground"));
}

TEST(PhysicsCallbacks, CollisionCarriesTheLandingSpeedSeenFromEachSide) {
  PhysicsScene s;
  GameObject& ground = s.Ground();
  auto* groundLog = ground.AddComponent<CallbackLog>();
  GameObject& box = s.Box({0.0f, 2.5f});  // its bottom 2 above the ground
  auto* boxLog = box.AddComponent<CallbackLog>();

  // The fall of 2 takes about 0.64 s. The ASSERT stops the test when nothing landed, because
  // front() on an empty vector is undefined.
  ASSERT_TRUE(s.RunUntil([&] { return !boxLog->enters.empty(); }, 2.0f));
  // v = sqrt(2gh) with h = 2 gives about 6.26. One step of gravity changes the speed by about 0.2,
  // which the 5 % tolerance (about 0.31) covers.
  const float expected = std::sqrt(2.0f * 9.81f * 2.0f);
  const Collision2D& onBox = boxLog->enters.front();
  const Collision2D& onGround = groundLog->enters.front();
  EXPECT_NEAR(onBox.relativeSpeed(), expected, 0.05f * expected) << "the speed before the impact, not after";
  // Relative velocity is the other side's minus the receiver's own: 0 - (-6.26) = +6.26 for the
  // box, and the negative of that for the ground.
  EXPECT_NEAR(onBox.relativeVelocity.y, expected, 0.05f * expected) << "the ground rises towards the box";
  EXPECT_NEAR(onGround.relativeVelocity.y, -onBox.relativeVelocity.y, 1e-5f);

  // gameObject, rigidbody and collider describe the other side, while otherRigidbody is the
  // receiver's own body.
  EXPECT_EQ(onBox.gameObject, &ground);
  EXPECT_EQ(onBox.rigidbody, nullptr) << "the ground has no body";
  EXPECT_EQ(onBox.otherRigidbody, &PhysicsScene::Body(box));
  EXPECT_EQ(onGround.gameObject, &box);
  EXPECT_EQ(onGround.rigidbody, &PhysicsScene::Body(box));
  EXPECT_EQ(onGround.collider, box.GetComponent<Collider2D>());
  ASSERT_FALSE(onBox.contacts.empty());
  for (const ContactPoint2D& p : onBox.contacts) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f) << "normals point from the other side towards this one";
  }
  EXPECT_NEAR(onGround.contacts.front().normal.y, -1.0f, 1e-4f);

  s.Seconds(0.2f);
  EXPECT_GT(boxLog->Count("stay ground"), 0);
  EXPECT_EQ(boxLog->Count("enter ground"), 1);
}

TEST(PhysicsCallbacks, RestingContactsStayQuietOnceAsleep) {
  PhysicsScene s;
  s.Ground();
  GameObject& box = s.Box({0.0f, 1.0f});
  auto* log = box.AddComponent<CallbackLog>();
  ASSERT_TRUE(s.RunUntil([&] { return PhysicsScene::Body(box).IsSleeping(); }));
  // Taken at the moment the body falls asleep; the 50 steps that follow must not add to it.
  const int stays = log->Count("stay ground");
  s.Seconds(1.0f);
  EXPECT_EQ(log->Count("stay ground"), stays);
  EXPECT_EQ(log->Count("exit ground"), 0) << "a sleeping contact has not ended";
}

TEST(PhysicsCallbacks, DestroyingObjectsInsideTheirCallbacksIsSafe) {
  PhysicsScene s;
  GameObject& ground = s.Ground();
  auto* groundLog = ground.AddComponent<CallbackLog>();
  // Both sides destroy the box from their own callback: the box itself and the ground.
  groundLog->onEnter = [&](const Collision2D& c) {
    // The box's own hook destroys it too, so the same object is handed to Destroy from both sides.
    // The name check spares the diver, which also lands on this ground and has to survive.
    if (c.gameObject->name() == "box") s.rt.Destroy(*c.gameObject);
  };
  std::vector<ObjectRef> boxes;
  for (int i = 0; i < 3; ++i) {
    // Bottoms at 1, 2 and 3 make the boxes land in different steps, and the spacing of 2 keeps
    // them from touching each other.
    GameObject& box = s.Box({2.0f * static_cast<float>(i), 1.5f + static_cast<float>(i)}, {1, 1}, "box");
    box.AddComponent<CallbackLog>()->onEnter = [&s, &box](const Collision2D&) { s.rt.Destroy(box); };
    boxes.push_back(box.weak());
  }
  GameObject& zone = s.rt.CreateObject("zone");
  zone.AddComponent<BoxCollider2D>(Vec2{1.0f, 1.0f})->SetTrigger(true);
  zone.transform().SetPosition({10.0f, 3.0f});
  GameObject& diver = s.Box({10.0f, 6.0f}, {0.5f, 0.5f}, "diver");
  diver.AddComponent<CallbackLog>()->onTriggerEnter = [&](Collider2D& other) { s.rt.Destroy(other.gameObject()); };
  // Weak handles can still be asked after the objects are gone, when the plain references would
  // dangle.
  ObjectRef zoneRef = zone.weak();
  ObjectRef diverRef = diver.weak();

  s.Seconds(2.0f);
  for (const ObjectRef& b : boxes) EXPECT_TRUE(b.expired());
  EXPECT_TRUE(zoneRef.expired());
  EXPECT_EQ(groundLog->Count("enter box"), 3);
  EXPECT_EQ(groundLog->Count("exit box"), 3) << "each departure is reported once";
  EXPECT_EQ(s.physics().OverlapPoint({0.0f, 0.5f}), nullptr);
  ASSERT_FALSE(diverRef.expired());
  // Half of the diver's height of 0.5: it lands normally after destroying the zone it was falling
  // through.
  EXPECT_NEAR(diver.transform().position().y, 0.25f, 0.02f) << "the world goes on";
}

TEST(PhysicsCallbacks, DeactivatingInsideACallbackEndsTheContactForBothSides) {
  PhysicsScene s;
  GameObject& ground = s.Ground();
  auto* groundLog = ground.AddComponent<CallbackLog>();
  GameObject& box = s.Box({0.0f, 1.0f});
  auto* boxLog = box.AddComponent<CallbackLog>();
  boxLog->onEnter = [&](const Collision2D&) { box.SetActive(false); };
  s.Seconds(1.0f);
  EXPECT_EQ(groundLog->Count("exit box"), 1);
  EXPECT_EQ(boxLog->Count("exit ground"), 0) << "an inactive object hears nothing";
  EXPECT_EQ(s.physics().OverlapPoint({0.0f, 0.5f}), nullptr) << "its body left the world";

  // Without this the box would switch itself off again at its next landing.
  boxLog->onEnter = nullptr;
  box.SetActive(true);
  s.Seconds(1.0f);
  EXPECT_EQ(groundLog->Count("enter box"), 2) << "back with the object";
  EXPECT_NE(s.physics().OverlapPoint({0.0f, 0.5f}), nullptr);
}

TEST(PhysicsCallbacks, ChildColliderReportsToItsObjectAndToTheBodysObject) {
  PhysicsScene s;
  s.Ground();
  GameObject& parent = s.rt.CreateObject("parent");
  parent.transform().SetPosition({0.0f, 2.0f});
  // The body sits on the parent and the only collider on the child, so one contact has two
  // different objects to report to on this side.
  parent.AddComponent<Rigidbody2D>();
  GameObject& foot = s.rt.CreateObject("foot", &parent.transform());
  foot.AddComponent<BoxCollider2D>();
  auto* parentLog = parent.AddComponent<CallbackLog>();
  auto* footLog = foot.AddComponent<CallbackLog>();
  s.Seconds(1.5f);
  EXPECT_EQ(parentLog->Count("enter ground"), 1);
  EXPECT_EQ(footLog->Count("enter ground"), 1);
}

}  // namespace
}  // namespace zt::engine
