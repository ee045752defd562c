// The game backend over HTTP and JSON: login and sessions, title data, per-user data,
// display name, avatar, statistics and their leaderboards, with rate limits, on the shared
// HTTP server (its handlers run on a worker pool; the backup's password hashing on the
// costly pool).
// It owns its store, its secrets and the title-data file of the data directory.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/log.h"
#include "server/backend/backend_secrets.h"
#include "server/backend/backend_store.h"
#include "server/backend/declared_statistics.h"
#include "server/backend/leaderboard_index.h"
#include "server/backend/backup_slots.h"
#include "server/backend/title_data_file.h"
#include "server/backend/token_buckets.h"
#include "server/http/http_server.h"

namespace zt::server {

inline constexpr uint16_t kDefaultBackendPort = 8080;

struct BackendLimits {
  // New accounts from one address: a burst of 60, then 30 a minute. A carrier NAT puts a
  // whole town behind one address; even a thousand players installing at the same moment
  // all have their accounts within about 30 minutes, while one address cannot mint more
  // than 43,200 a day.
  BucketRate accountsPerAddress{30.0 / 60, 60};
  BucketRate loginPerAddress{20, 60};
  BucketRate loginPerAccount{1, 10};
  BucketRate writePerAddress{100, 300};
  BucketRate writePerAccount{10, 50};
  int64_t sessionSeconds = 24 * 3600;
  size_t maxBodyBytes = 64 * 1024;
  size_t maxKeysPerPlayer = 300;
  size_t maxChangesPerWrite = 100;
  size_t maxStatisticsPerWrite = 50;
  int64_t maxLeaderboardRows = 100;
  BackupLimits backup;
};

struct BackendConfig {
  std::filesystem::path dataDir;
  BackendLimits limits;
  // Unix seconds; tests put a hand-run clock here.
  std::function<double()> clock;
  // What a data directory without statistics.json starts with; empty: the game's own list.
  std::filesystem::path statisticsSeed{};
  // TLS, trusted balancers, connection caps and deadlines.
  HttpOptions http{};
};

class BackendService {
 public:
  // Opens the store, the key and the title data of `config.dataDir`; none, with a log line,
  // when one of them cannot be opened. `log` must outlive the service.
  static std::unique_ptr<BackendService> Open(engine::Log& log, BackendConfig config);
  ~BackendService();
  BackendService(const BackendService&) = delete;
  BackendService& operator=(const BackendService&) = delete;

  // Binds (port 0: a free one) and serves on a thread of its own; false, with a log line,
  // when the address cannot be bound.
  bool Start(const std::string& host, uint16_t port);
  uint16_t port() const { return http_.port(); }
  void Stop() { http_.Stop(); }

  // The files the service keeps in its data directory.
  static std::filesystem::path DatabaseFile(const std::filesystem::path& dataDir);
  static std::filesystem::path KeyFile(const std::filesystem::path& dataDir);
  static std::filesystem::path TitleDataPath(const std::filesystem::path& dataDir);
  static std::filesystem::path StatisticsPath(const std::filesystem::path& dataDir);
  // The game's list of statistics, in the repository's content/services/.
  static std::filesystem::path GameStatistics();

  struct Routes;

 private:
  BackendService(engine::Log& log, BackendConfig config);
  bool OpenStoreAndKey();

  // Every part logs through this one: the HTTP workers write from many threads.
  engine::Log log_;
  std::mutex logMutex_;
  BackendConfig config_;
  std::unique_ptr<BackendStore> store_;
  std::unique_ptr<BackupSlots> backup_;
  std::optional<BackendSecrets> secrets_;
  TitleDataFile titleData_;
  DeclaredStatistics statistics_;
  LeaderboardIndex leaderboards_;
  TokenBuckets accountsByAddress_, loginByAddress_, loginByAccount_, writeByAddress_, writeByAccount_;
  std::atomic<double> nextPrune_{0};
  HttpServer http_;
};

}  // namespace zt::server
