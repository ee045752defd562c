// Cost of a physics step for the match's pile: ~40 animal-like polygon bodies, settled
// in a walled box (every body asleep, the usual state between turns) and while a fresh
// pile is falling.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_pile.h"

namespace zt::engine {
namespace {

constexpr float kStep = 0.02f;
constexpr int kPileSize = 40;

// Steps until every body on the stage sleeps; bodies that slid off into the water go.
int SettlePile(Runtime& rt, std::vector<Rigidbody2D*>& bodies) {
  for (int step = 0; step < 100 * 50; ++step) {
    rt.Tick(kStep);
    for (auto it = bodies.begin(); it != bodies.end();) {
      if ((*it)->transform().position().y < -6.0f) {
        rt.Destroy((*it)->gameObject());
        it = bodies.erase(it);
      } else {
        ++it;
      }
    }
    if (std::all_of(bodies.begin(), bodies.end(), [](Rigidbody2D* b) { return b->IsSleeping(); })) return step;
  }
  return -1;
}

void BM_SettledPileStep(benchmark::State& state) {
  Runtime rt;
  rt.log().SetSink({});
  std::vector<Rigidbody2D*> bodies = physics_test::BuildPile(rt, kPileSize, 42, true);
  const int settledAfter = SettlePile(rt, bodies);
  if (settledAfter < 0) state.SkipWithError("the pile did not settle");
  for (auto _ : state) rt.physics().Step(kStep);
  state.counters["bodies"] = static_cast<double>(bodies.size());
  state.counters["settle_steps"] = settledAfter;
}
BENCHMARK(BM_SettledPileStep);

// A whole frame (engine plus physics) with the settled pile.
void BM_SettledPileFrame(benchmark::State& state) {
  Runtime rt;
  rt.log().SetSink({});
  std::vector<Rigidbody2D*> bodies = physics_test::BuildPile(rt, kPileSize, 42, true);
  if (SettlePile(rt, bodies) < 0) state.SkipWithError("the pile did not settle");
  for (auto _ : state) rt.Tick(kStep);
}
BENCHMARK(BM_SettledPileFrame);

// The first two seconds of a pile dropping: bodies awake, contacts forming.
void BM_FallingPileStep(benchmark::State& state) {
  constexpr int kSteps = 100;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<Runtime>();
    rt->log().SetSink({});
    physics_test::BuildPile(*rt, kPileSize, 42, true);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) rt->physics().Step(kStep);
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_FallingPileStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt::engine

BENCHMARK_MAIN();
