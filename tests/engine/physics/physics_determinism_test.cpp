#include <gtest/gtest.h>

#include "physics_pile.h"
#include "physics_scene.h"

namespace zt::engine {
namespace {

struct Outcome {
  uint64_t hash;
  std::vector<Vec2> positions;
  std::vector<float> rotations;
};

// Drops a pile and, halfway through, teleports one body and destroys another, so the run
// goes through the paths by which game code changes the world.
Outcome RunPile(float nudge) {
  Runtime rt;
  rt.log().SetSink({});
  std::vector<Rigidbody2D*> bodies = physics_test::BuildPile(rt, 24, 1234);
  bodies[3]->transform().Translate({nudge, 0.0f});
  rt.Advance(3.0f, physics_test::kStep);
  bodies[5]->transform().SetPosition({0.0f, 12.0f});
  rt.Destroy(bodies[7]->gameObject());
  rt.Advance(5.0f, physics_test::kStep);

  Outcome out{rt.physics().StateHash(), {}, {}};
  for (int i = 0; i < 24; ++i) {
    if (i == 7) continue;
    out.positions.push_back(bodies[static_cast<size_t>(i)]->transform().position());
    out.rotations.push_back(bodies[static_cast<size_t>(i)]->transform().rotation());
  }
  return out;
}

TEST(PhysicsDeterminism, SameSceneTwiceEndsBitForBitTheSame) {
  const Outcome first = RunPile(0.0f);
  const Outcome second = RunPile(0.0f);
  EXPECT_EQ(first.hash, second.hash);
  EXPECT_EQ(first.positions, second.positions);
  EXPECT_EQ(first.rotations, second.rotations);

  const Outcome nudged = RunPile(0.001f);
  EXPECT_NE(first.hash, nudged.hash) << "the hash tells a different run apart";
}

}  // namespace
}  // namespace zt::engine
