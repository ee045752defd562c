// The statistics the operator declared, from "statistics.json" in the data directory
// ({"statistics": [NAME, ...]}), re-read when the file changes. A write or a leaderboard
// under any other name is refused, so a client cannot create statistics at will; a fresh
// data directory is seeded with the game's own list from content/services/.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "server/backend/file_stamp.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

using StatisticNames = std::set<std::string, std::less<>>;

// The names of a declarations file, or an empty pointer and `error`.
std::shared_ptr<const StatisticNames> ParseDeclaredStatistics(const std::string& text, std::string& error);

class DeclaredStatistics {
 public:
  DeclaredStatistics(std::filesystem::path path, engine::Log& log);

  // Copies `seed` to the file when it is missing; false, with a log line, when that fails.
  bool SeedFrom(const std::filesystem::path& seed);
  // The current names; a missing or broken file keeps the names read before (none at first).
  std::shared_ptr<const StatisticNames> Get();
  bool Declared(std::string_view name) { return Get()->contains(name); }

 private:
  std::filesystem::path path_;
  engine::Log& log_;
  std::mutex mutex_;
  bool checked_ = false;
  FileStamp stamp_;
  std::shared_ptr<const StatisticNames> names_;
};

}  // namespace zt::server
