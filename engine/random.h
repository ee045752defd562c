// The engine's seedable random generator (xoshiro128**), identical on every platform so a
// seeded test draws the same animals everywhere. Int ranges exclude the upper bound, float
// ranges include it, as the game's draw rules expect.
#pragma once

#include <cstdint>

namespace zt::engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed5eedULL) { Seed(seed); }

  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Uniform in [min, max); returns min when max <= min.
  int Range(int min, int max);
  // Uniform in [min, max], both ends reachable.
  float Range(float min, float max);
  // Uniform in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  uint32_t s_[4] = {};
};

// A generator seeded from the system clock, made fresh for one call as the game does.
Random ClockSeededRandom();

}  // namespace zt::engine
