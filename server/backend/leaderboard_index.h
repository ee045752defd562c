// The backend's leaderboards in memory: for each statistic and version, every player's value
// in an order-statistic tree, so a rank, a page from a position and the page around a player
// each cost O(log n) however many players there are. Higher values rank first; equal values
// rank by who reached them first, then by player identifier, so positions are distinct and
// stable across restarts. Safe to use from many HTTP workers at once.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zt::server {

struct LeaderboardRow {
  int64_t position = 0;  // zero-based
  std::string playerId;
  int32_t value = 0;
};

class LeaderboardIndex {
 public:
  LeaderboardIndex();
  ~LeaderboardIndex();
  LeaderboardIndex(const LeaderboardIndex&) = delete;
  LeaderboardIndex& operator=(const LeaderboardIndex&) = delete;

  // The player's value under (statistic, version), replacing an earlier one; `updated` is
  // when it was written (unix seconds). A player identifier that is not 16 characters is ignored.
  // The first value of a newer version drops the older versions' boards (a season reset).
  void Set(std::string_view statistic, int64_t version, std::string_view playerId, int32_t value, int64_t updated);

  // At most `max` rows from position `start`.
  std::vector<LeaderboardRow> Top(std::string_view statistic, int64_t version, int64_t start, int64_t max) const;
  // At most `max` rows with the player near the middle (shifted at either end of the board);
  // none when the player has no value on it.
  std::vector<LeaderboardRow> Around(std::string_view statistic, int64_t version, std::string_view playerId,
                                     int64_t max) const;
  // The number of players on the board.
  int64_t Size(std::string_view statistic, int64_t version) const;

 private:
  struct Board;
  using BoardKey = std::pair<std::string, int64_t>;
  const Board* Find(std::string_view statistic, int64_t version) const;

  mutable std::shared_mutex mutex_;
  std::map<BoardKey, std::unique_ptr<Board>, std::less<>> boards_;
};

}  // namespace zt::server
