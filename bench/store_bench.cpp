// Cost of the obscured store's reads (the game reads some every frame) and writes on a
// profile on disk, with a few keys and with a long-played profile's thousand, beside the
// in-memory store as the floor.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/log.h"
#include "platform/profile.h"
#include "platform/stores/memory/memory_stores.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::platform {
namespace {

void Fill(ObscuredStore& store, int64_t keys) {
  for (int64_t i = 0; i < keys; ++i) store.SetInt("Rating" + std::to_string(i), 1500);
  store.SetInt("coin_count", 100);
}

class OnDisk {
 public:
  explicit OnDisk(int64_t keys) {
    log_.SetSink({});
    stores_ = Profile(dir_.path()).OpenStores(log_, {{{"ban", StoredValue{true}}}});
    Fill(*stores_.obscured, keys);
  }
  ObscuredStore& obscured() { return *stores_.obscured; }

 private:
  zt::testing::TempDir dir_;
  engine::Log log_;
  Stores stores_;
};

void BM_ObscuredRead(benchmark::State& state) {
  OnDisk disk(state.range(0));
  int sum = 0;
  for (auto _ : state) sum += disk.obscured().GetInt("coin_count");
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ObscuredRead)->Arg(10)->Arg(1000);

void BM_ObscuredWrite(benchmark::State& state) {
  OnDisk disk(state.range(0));
  int i = 0;
  for (auto _ : state) disk.obscured().SetInt("coin_count", ++i);
}
BENCHMARK(BM_ObscuredWrite)->Arg(10)->Arg(1000);

void BM_ObscuredOpen(benchmark::State& state) {
  zt::testing::TempDir dir;
  engine::Log log;
  log.SetSink({});
  Fill(*Profile(dir.path()).OpenStores(log).obscured, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Profile(dir.path()).OpenSqlite(log).obscured->GetInt("coin_count"));
}
BENCHMARK(BM_ObscuredOpen)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_MemoryRead(benchmark::State& state) {
  Stores stores = MakeMemoryStores();
  Fill(*stores.obscured, 10);
  int sum = 0;
  for (auto _ : state) sum += stores.obscured->GetInt("coin_count");
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_MemoryRead);

}  // namespace
}  // namespace zt::platform

BENCHMARK_MAIN();
