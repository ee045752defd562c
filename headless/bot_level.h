// The automatic player's levels, 1 (sloppy) to 5 (careful): how many drops it tries before
// choosing, how long it thinks, how far its hand strays from the chosen point and how often
// it drops without trying at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "headless/auto_player.h"

namespace zt::headless {

inline constexpr int kMinBotLevel = 1;
inline constexpr int kMaxBotLevel = 5;
inline constexpr int kDefaultBotLevel = 3;

// The settings of `level` (clamped to 1..5) with the generator seeded by `seed`.
AutoPlayerSettings SettingsForLevel(int level, uint64_t seed);

// The practice opponent's level when none is set, from the rating its opponent publishes
// (season 7): a close match for each band rather than the strongest play.
//   below 1400: 2 · 1400 to 1599: 3 (every new player starts at 1500) · 1600 to 1799: 4 ·
//   1800 and up: 5. Level 1 is only ever chosen by hand.
struct RatingBand {
  int fromRating;  // inclusive
  int level;
};
inline constexpr RatingBand kRatingBands[] = {{1800, 5}, {1600, 4}, {1400, 3}};
inline constexpr int kLowestBandLevel = 2;
int LevelForRating(int rating);
// A level from a command line: a whole number 1 to 5, else empty.
std::optional<int> ParseBotLevel(std::string_view text);
// What a command line says of a --level it refuses.
std::string BadBotLevelMessage(std::string_view text);

}  // namespace zt::headless
