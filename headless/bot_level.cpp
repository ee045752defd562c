#include "headless/bot_level.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace zt::headless {

namespace {

struct LevelRow {
  int positions;        // candidate x across the ground
  int rotations;        // orientations tried, 45° apart
  int verify;           // of the best on the held pile, tried on the moving one
  bool robust;          // and also a little to either side
  float mistakeChance;  // of a turn: aim blindly at the tower's top instead
  float aimError;       // metres the drop may land from the chosen x
  float countdownChance;
  float minThink, maxThink;
};

constexpr std::array<LevelRow, kMaxBotLevel> kLevels = {{
    {5, 1, 0, false, 0.30f, 0.45f, 0.10f, 0.3f, 1.2f},
    {9, 2, 1, false, 0.15f, 0.25f, 0.05f, 0.4f, 1.6f},
    {11, 4, 3, false, 0.01f, 0.06f, 0.0f, 0.6f, 2.0f},
    {13, 4, 4, true, 0.005f, 0.04f, 0.0f, 0.8f, 2.5f},
    {17, 4, 5, true, 0.0f, 0.0f, 0.0f, 1.0f, 3.0f},
}};

}  // namespace

AutoPlayerSettings SettingsForLevel(int level, uint64_t seed) {
  const LevelRow& row = kLevels[static_cast<size_t>(std::clamp(level, kMinBotLevel, kMaxBotLevel) - kMinBotLevel)];
  AutoPlayerSettings s;
  s.seed = seed;
  s.search.positions = row.positions;
  s.search.rotations = row.rotations;
  s.search.verify = row.verify;
  s.search.robust = row.robust;
  s.mistakeChance = row.mistakeChance;
  s.aimError = row.aimError;
  s.countdownChance = row.countdownChance;
  s.minThinkSeconds = row.minThink;
  s.maxThinkSeconds = row.maxThink;
  return s;
}

int LevelForRating(int rating) {
  for (const RatingBand& band : kRatingBands)
    if (rating >= band.fromRating) return band.level;
  return kLowestBandLevel;
}

std::optional<int> ParseBotLevel(std::string_view text) {
  int level = 0;
  const char* last = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), last, level);
  if (ec != std::errc() || p != last || level < kMinBotLevel || level > kMaxBotLevel) return std::nullopt;
  return level;
}

std::string BadBotLevelMessage(std::string_view text) {
  return "--level must be a whole number from 1 (sloppy) to 5 (careful), not \"" + std::string(text) + "\"";
}

}  // namespace zt::headless
