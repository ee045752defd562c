/*
 * Ranks players in memory, with one board per statistic and version. Set files a player's value in
 * a board's tree, which can both find the row at a position and count the rows before a key; Top
 * and Around cut pages out of it. Set holds the lock exclusively and the reading methods share it,
 * so a page shows one consistent state of the board. Positions count from 0.
 */
#include "server/backend/leaderboard_index.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace zt::server {

namespace {

constexpr size_t kPlayerIdLength = 16;
using PlayerKey = std::array<char, kPlayerIdLength>;

struct PlayerKeyHash {
  size_t operator()(const PlayerKey& k) const { return std::hash<std::string_view>()(std::string_view(k.data(), k.size())); }
};

// The order of the board: the value descending (negated in 64 bits so INT32_MIN has a
// negation), then the earlier write, then the identifier.
using RankKey = std::tuple<int64_t, int64_t, PlayerKey>;

using RankTree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, std::less<RankKey>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

// Identifiers of another length have no key: Set ignores them and Around returns no rows.
std::optional<PlayerKey> ToKey(std::string_view playerId) {
  if (playerId.size() != kPlayerIdLength) return std::nullopt;
  PlayerKey k{};
  std::memcpy(k.data(), playerId.data(), kPlayerIdLength);
  return k;
}

LeaderboardRow RowOf(const RankKey& key, int64_t position) {
  const PlayerKey& id = std::get<2>(key);
  // Undoes the negation made in Set; the 64-bit value is back in the int32_t range before the
  // cast.
  return {position, std::string(id.data(), id.size()), static_cast<int32_t>(-std::get<0>(key))};
}

}  // namespace

// Both members hold the same key for each player. The map supplies the exact key needed to find a
// player in the tree, so they must change together.
struct LeaderboardIndex::Board {
  RankTree tree;
  std::unordered_map<PlayerKey, RankKey, PlayerKeyHash> byPlayer;

  std::vector<LeaderboardRow> Page(int64_t start, int64_t max) const {
    std::vector<LeaderboardRow> rows;
    const int64_t size = static_cast<int64_t>(tree.size());
    if (start < 0 || max <= 0 || start >= size) return rows;
    // The last page may be short: with 10 rows, start 8 and max 5, it ends at 10 and gives
    // positions 8 and 9.
    const int64_t end = std::min(size, start + max);
    rows.reserve(static_cast<size_t>(end - start));
    auto it = tree.find_by_order(static_cast<size_t>(start));
    for (int64_t pos = start; pos < end; ++pos, ++it) rows.push_back(RowOf(*it, pos));
    return rows;
  }
};

LeaderboardIndex::LeaderboardIndex() = default;
// Defined here because destroying the boards needs the complete Board type.
LeaderboardIndex::~LeaderboardIndex() = default;

void LeaderboardIndex::Set(std::string_view statistic, int64_t version, std::string_view playerId, int32_t value,
                           int64_t updated) {
  const std::optional<PlayerKey> id = ToKey(playerId);
  if (!id) return;
  std::unique_lock lock(mutex_);
  auto it = boards_.find(std::make_pair(std::string(statistic), version));
  if (it == boards_.end()) {
    // The first write to a new version drops the statistic's older boards. The map is sorted by
    // statistic, then version, so the walk starts at the lowest version and stops at `version` or
    // the next statistic; newer boards stay.
    for (auto old = boards_.lower_bound(std::make_pair(std::string(statistic), INT64_MIN));
         old != boards_.end() && old->first.first == statistic && old->first.second < version;)
      old = boards_.erase(old);
    it = boards_.emplace(BoardKey{std::string(statistic), version}, std::make_unique<Board>()).first;
  }
  Board& board = *it->second;
  const RankKey key{-static_cast<int64_t>(value), updated, *id};
  auto [old, fresh] = board.byPlayer.try_emplace(*id, key);
  if (!fresh) {
    // An unchanged value keeps its place: rewriting the same rating does not lose a tie.
    if (std::get<0>(old->second) == std::get<0>(key)) return;
    // The tree finds the entry by its old key, so this must come before the key is overwritten;
    // otherwise the player would be listed twice.
    board.tree.erase(old->second);
    old->second = key;
  }
  board.tree.insert(key);
}

// Takes no lock: the caller must hold `mutex_` for as long as it uses the pointer, since Set can
// erase the board.
const LeaderboardIndex::Board* LeaderboardIndex::Find(std::string_view statistic, int64_t version) const {
  const auto it = boards_.find(std::make_pair(std::string(statistic), version));
  return it == boards_.end() ? nullptr : it->second.get();
}

std::vector<LeaderboardRow> LeaderboardIndex::Top(std::string_view statistic, int64_t version, int64_t start,
                                                  int64_t max) const {
  std::shared_lock lock(mutex_);
  const Board* board = Find(statistic, version);
  return board ? board->Page(start, max) : std::vector<LeaderboardRow>{};
}

std::vector<LeaderboardRow> LeaderboardIndex::Around(std::string_view statistic, int64_t version,
                                                     std::string_view playerId, int64_t max) const {
  const std::optional<PlayerKey> id = ToKey(playerId);
  if (!id || max <= 0) return {};
  std::shared_lock lock(mutex_);
  const Board* board = Find(statistic, version);
  if (!board) return {};
  const auto it = board->byPlayer.find(*id);
  if (it == board->byPlayer.end()) return {};
  const int64_t rank = static_cast<int64_t>(board->tree.order_of_key(it->second));
  const int64_t size = static_cast<int64_t>(board->tree.size());
  // Puts the player in the middle: rank 10 with max 5 starts at 8. Near the end the page shifts
  // back to stay full, so with 12 rows it starts at 12 - 5 = 7. A board smaller than `max` starts
  // at 0 and is returned whole.
  int64_t start = rank - (max - 1) / 2;
  start = std::max<int64_t>(0, std::min(start, size - max));
  return board->Page(start, max);
}

int64_t LeaderboardIndex::Size(std::string_view statistic, int64_t version) const {
  std::shared_lock lock(mutex_);
  const Board* board = Find(statistic, version);
  return board ? static_cast<int64_t>(board->tree.size()) : 0;
}

}  // namespace zt::server
