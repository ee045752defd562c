/*
 * Checks that starting and stopping a particle system reaches the systems on its child objects,
 * and that a burst which does not loop ends by itself.
 */
#include <gtest/gtest.h>

#include "engine/particle_system.h"
#include "engine/runtime.h"

namespace zt::engine {
namespace {

TEST(ParticleSystem, PlayAndStopReachTheChildSystems) {
  Runtime rt;
  GameObject& root = rt.CreateObject("winparticle");
  ParticleSystem* parent = root.AddComponent<ParticleSystem>();
  ParticleSystem* child = rt.CreateObject("sparks", &root.transform()).AddComponent<ParticleSystem>();
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_EQ(child->playCount(), 1);
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());
  // Passing false keeps the call to the parent: its count rises to 2 while the child stays
  // stopped.
  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  EXPECT_EQ(parent->playCount(), 2);
}

TEST(ParticleSystem, ANonLoopingBurstEndsAfterItsDuration) {
  Runtime rt;
  ParticleSystem* burst = rt.CreateObject("cloudparticle").AddComponent<ParticleSystem>();
  burst->loop = false;
  burst->duration = 1.0f;
  rt.Tick(0.05f);  // its Start runs
  burst->Play();
  // The checks fall at 0.9 s and 1.1 s, either side of the 1 s duration.
  rt.Advance(0.9f, 0.05f);
  EXPECT_TRUE(burst->isPlaying());
  rt.Advance(0.2f, 0.05f);
  EXPECT_FALSE(burst->isPlaying());
}

}  // namespace
}  // namespace zt::engine
