// The drop search on small fixtures: a copy of the pile behaves as the live world does,
// what falls off the platform is seen to fall, the copy keeps the materials it was given,
// and the search prefers the drop that holds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "headless/drop_search.h"

namespace zt::headless {
namespace {

using engine::Vec2;

// A live world with a 4.8 x 1 ground at y = -1 (top at -0.5), as the match stage has it.
class LiveWorld {
 public:
  LiveWorld() {
    rt.log().SetSink({});
    ground = &rt.CreateObject("ground");
    ground->transform().SetPosition({0.0f, -1.0f});
    ground->AddComponent<engine::BoxCollider2D>(Vec2{4.8f, 1.0f});
  }
  // A dynamic box animal; `hanging` ones have no gravity and their collider off.
  engine::GameObject& Box(Vec2 at, Vec2 size, float rotation = 0.0f, float friction = 0.6f) {
    engine::GameObject& go = rt.CreateObject("box");
    go.SetLayer(10);
    go.transform().SetPosition(at);
    go.transform().SetRotation(rotation);
    auto* body = go.AddComponent<engine::Rigidbody2D>();
    body->SetSharedMaterial(engine::PhysicsMaterial2D{friction, 0.0f});
    auto* c = go.AddComponent<engine::PolygonCollider2D>();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    c->SetPieces({{{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}});
    return go;
  }
  void Settle(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) rt.physics().Step(0.02f);
  }
  PileSnapshot Snapshot(const std::vector<engine::GameObject*>& animals, engine::GameObject& hanging, float hangY) {
    PileSnapshot pile;
    BodyCopy g = CopyBody(*ground);
    pile.stage.push_back(g);
    for (engine::GameObject* a : animals) pile.animals.push_back(CopyBody(*a));
    pile.hanging = CopyBody(hanging);
    pile.hangY = hangY;
    pile.fallY = -1.5f;
    pile.groundTopY = -0.5f;
    return pile;
  }

  engine::Runtime rt;
  engine::GameObject* ground = nullptr;
};

TEST(DropSandbox, TellsADropThatHoldsFromOneThatFallsOffThePlatform) {
  LiveWorld live;
  engine::GameObject& hanging = live.Box({0.0f, 3.0f}, {0.8f, 0.6f});
  const PileSnapshot pile = live.Snapshot({}, hanging, 3.0f);
  struct Case {
    const char* name;
    float x;
    bool fell;
  };
  const Case cases[] = {{"over the middle", 0.0f, false}, {"just inside the edge", 2.0f, false},
                        {"past the right edge", 2.9f, true}, {"past the left edge", -2.9f, true}};
  DropSandbox sandbox;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TrialOutcome o = sandbox.Run(pile, c.x, 0.0f);
    EXPECT_EQ(o.fell, c.fell);
    if (!c.fell) {
      EXPECT_TRUE(o.settled);
      // Resting flat on the ground: its centre half its height above the top.
      EXPECT_NEAR(o.rest.y, -0.5f + 0.3f, 0.02f);
      EXPECT_NEAR(o.rest.x, c.x, 0.02f);
      EXPECT_LT(DropRisk(o, pile, c.x), 1.0f);
    } else {
      EXPECT_EQ(DropRisk(o, pile, c.x), kFallRisk);
    }
  }
}

TEST(DropSandbox, PredictsWhereTheLiveWorldPutsTheSameDrop) {
  // The same drop on a two-box pile in the live world and in the copy: the copy must land
  // the animal where the live world does, or the search chooses from a different game.
  struct Case {
    const char* name;
    float x;
    float rotation;
  };
  const Case cases[] = {{"on top of the pile", 0.1f, 0.0f}, {"beside it", -1.6f, 0.0f}, {"turned on the pile", 0.3f, -45.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveWorld live;
    engine::GameObject& a = live.Box({0.0f, -0.2f}, {1.2f, 0.6f});
    engine::GameObject& b = live.Box({0.1f, 0.4f}, {0.6f, 0.6f});
    live.Settle(3.0f);
    engine::GameObject& hanging = live.Box({c.x, 2.5f}, {0.7f, 0.5f}, c.rotation);
    hanging.GetComponent<engine::Rigidbody2D>()->SetSimulated(false);
    const PileSnapshot pile = live.Snapshot({&a, &b}, hanging, 2.5f);

    DropSandbox sandbox;
    const TrialOutcome predicted = sandbox.Run(pile, c.x, c.rotation);
    hanging.GetComponent<engine::Rigidbody2D>()->SetSimulated(true);
    live.Settle(predicted.seconds);
    EXPECT_FALSE(predicted.fell);
    EXPECT_LT(Vec2::Distance(predicted.rest, hanging.transform().position()), 0.05f)
        << "copy " << predicted.rest.x << "," << predicted.rest.y << " live " << hanging.transform().position().x
        << "," << hanging.transform().position().y;
  }
}

TEST(DropSandbox, KeepsTheMaterialsOfTheLiveWorld) {
  // A ground tilted by 20 degrees: a box that grips stays on it, one on ice slides into the
  // water. A copy that lost the friction would tell both the same.
  for (float friction : {0.8f, 0.0f}) {
    SCOPED_TRACE(friction);
    LiveWorld live;
    live.ground->transform().SetRotation(20.0f);
    live.ground->GetComponent<engine::BoxCollider2D>()->SetSharedMaterial(engine::PhysicsMaterial2D{friction, 0.0f});
    engine::GameObject& hanging = live.Box({0.0f, 1.2f}, {0.6f, 0.4f}, 20.0f, friction);
    PileSnapshot pile = live.Snapshot({}, hanging, 1.2f);
    pile.fallY = -2.5f;
    const TrialOutcome o = DropSandbox().Run(pile, 0.0f, 20.0f, {8.0f});
    EXPECT_EQ(o.fell, friction == 0.0f);
  }
}

TEST(DropSearch, PrefersTheDropThatHoldsAndSpreadsItsTrials) {
  // A tall thin post stands on the right: a drop onto it topples it, the flat ground on the
  // left holds anything.
  LiveWorld live;
  engine::GameObject& post = live.Box({1.6f, 0.5f}, {0.3f, 2.0f});
  live.Settle(2.0f);
  engine::GameObject& hanging = live.Box({0.0f, 3.0f}, {1.0f, 0.5f});
  const PileSnapshot pile = live.Snapshot({&post}, hanging, 3.0f);

  DropSearchSettings s;
  s.positions = 9;
  s.rotations = 2;
  s.verify = 3;
  s.robust = true;
  const std::vector<DropCandidate> grid = CandidateGrid(s, -2.0f, 2.0f);
  ASSERT_EQ(grid.size(), 18u);
  for (const DropCandidate& c : grid) {
    EXPECT_NEAR(c.x * 10.0f, std::round(c.x * 10.0f), 1e-4f) << "not on a tenth: " << c.x;
    EXPECT_GE(c.x, -2.0f);
    EXPECT_LE(c.x, 2.0f);
  }
  DropSearch search(pile, grid, s);
  EXPECT_EQ(search.plannedTrials(), 18u + 3u * 3u);
  DropSandbox sandbox;
  int calls = 0;
  while (!search.Step(sandbox, 4)) {
    ++calls;
    ASSERT_LE(sandbox.trialsRun(), 4 * calls) << "a step ran more trials than asked";
  }
  EXPECT_EQ(static_cast<size_t>(sandbox.trialsRun()), search.plannedTrials());
  const std::optional<DropCandidate> best = search.Best();
  ASSERT_TRUE(best);
  EXPECT_LT(best->x, 1.0f) << "chose the drop onto the post";
  // Checked on the moving pile: the chosen drop leaves the post standing.
  const TrialOutcome o = sandbox.Run(pile, best->x, -45.0f * best->rotateTaps);
  EXPECT_FALSE(o.fell);
  EXPECT_LT(o.pileShift, 0.05f);
}

TEST(DropSearch, NoPositionsMeansNoCandidates) {
  EXPECT_TRUE(CandidateGrid(DropSearchSettings{}, -2.0f, 2.0f).empty());
  DropSearchSettings one;
  one.positions = 1;
  const auto grid = CandidateGrid(one, -2.0f, 2.0f);
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0].x, 0.0f);
}

}  // namespace
}  // namespace zt::headless
