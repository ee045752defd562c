// How long matches between the automatic player's levels last: for every pairing of levels
// a row with the mean placements per match over seeded in-process matches (two clients of
// the two-client harness on a virtual clock), how often each side made the fatal drop, and
// the real time the searches took. The first row is the player without a search, aiming at
// the top of the tower, for comparison.
//   practice_bench [--matches N] [--levels 1,3,5]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "headless/bot_level.h"
#include "tests/headless/auto_player_pair.h"

namespace {

using namespace zt::headless;

// A match that reaches this many placements is stopped and counted at it.
constexpr int kCap = 60;

struct Result {
  int placements = 0;
  int loser = -1;  // 0 or 1; -1 when capped
  int trials = 0;
};

// Level 0 is the player without a search.
AutoPlayerSettings Settings(int level, uint64_t seed) {
  if (level > 0) return SettingsForLevel(level, seed);
  AutoPlayerSettings blind;
  blind.seed = seed;
  return blind;
}

Result Play(int levelA, int levelB, uint64_t seed) {
  zt::headless::testing::HarnessOptions o;
  o.seedA = 1000 + seed;
  o.seedB = 2000 + seed;
  zt::headless::testing::AutoPlayerPair pair(Settings(levelA, 3 * seed), Settings(levelB, 3 * seed + 1), o);
  Result r;
  if (!pair.h.StartMatch()) return r;
  pair.h.RunUntil([&] { return pair.BothEnded() || pair.h.gen(0).placementCount() >= kCap; }, 3600.0);
  r.placements = pair.h.gen(0).score;
  if (pair.BothEnded()) r.loser = pair.h.gen(0).gameWin ? 1 : 0;
  r.trials = pair.player(0).stats().trials + pair.player(1).stats().trials;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int matches = 6;
  std::vector<int> levels = {1, 2, 3, 4, 5};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::puts("usage: practice_bench [--matches N] [--levels 1,3,5]\n"
                "Mean placements per match for every pairing of the automatic player's levels.");
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "practice_bench: %s needs a value\n", a.c_str());
      return 2;
    }
    const std::string v = argv[++i];
    if (a == "--matches") {
      matches = std::atoi(v.c_str());
      if (matches < 1) {
        std::fprintf(stderr, "practice_bench: --matches needs a positive number\n");
        return 2;
      }
    } else if (a == "--levels") {
      levels.clear();
      std::stringstream in(v);
      for (std::string part; std::getline(in, part, ',');) {
        const auto level = ParseBotLevel(part);
        if (!level) {
          std::fprintf(stderr, "practice_bench: %s\n", BadBotLevelMessage(part).c_str());
          return 2;
        }
        levels.push_back(*level);
      }
    } else {
      std::fprintf(stderr, "practice_bench: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  std::printf("%-8s %8s %10s %10s %8s %10s\n", "levels", "matches", "placements", "falls a/b", "capped", "ms/match");
  std::vector<std::pair<int, int>> pairings = {{0, 0}};
  for (size_t i = 0; i < levels.size(); ++i)
    for (size_t j = i; j < levels.size(); ++j) pairings.emplace_back(levels[i], levels[j]);
  for (const auto& [first, second] : pairings) {
    int sum = 0, falls[2] = {0, 0}, capped = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int m = 0; m < matches; ++m) {
      // Each level moves first in half of the matches.
      const bool swap = m % 2 == 1;
      const Result r = Play(swap ? second : first, swap ? first : second, static_cast<uint64_t>(m + 1));
      sum += r.placements;
      if (r.loser < 0) ++capped;
      else ++falls[(r.loser == 1) != swap ? 1 : 0];
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char pairing[16], fallText[16];
    if (first == 0) std::snprintf(pairing, sizeof pairing, "blind");
    else std::snprintf(pairing, sizeof pairing, "%d v %d", first, second);
    std::snprintf(fallText, sizeof fallText, "%d/%d", falls[0], falls[1]);
    std::printf("%-8s %8d %10.1f %10s %8d %10.0f\n", pairing, matches, static_cast<double>(sum) / matches, fallText,
                capped, ms / matches);
    std::fflush(stdout);
  }
  return 0;
}
