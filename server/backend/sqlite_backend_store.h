// The backend store on one SQLite file in WAL mode: prepared statements, one transaction a
// call, one connection behind a mutex (the HTTP workers share it; SQLite writes one at a time
// anyway).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "server/backend/backend_store.h"

struct sqlite3;

namespace zt::engine {
class Log;
}

namespace zt::server {

class SqliteBackendStore final : public BackendStore {
 public:
  // Opens (creating) the database; none, with a log line, when it cannot be opened or fails
  // SQLite's quick check: a damaged file is reported at start, not found out by each login.
  static std::unique_ptr<SqliteBackendStore> Open(const std::filesystem::path& file, engine::Log& log);

  // The number of accounts; none on failure.
  std::optional<int64_t> CountAccounts();
  // A value of the store's own bookkeeping ("key_check"); none when absent or on failure
  // (`ok` tells which).
  std::optional<std::string> Meta(const std::string& name, bool& ok);
  bool SetMeta(const std::string& name, const std::string& value);
  std::string Probe(int64_t now) override;
  ~SqliteBackendStore() override;

  LoginOutcome Login(const LoginRequest& request) override;
  std::optional<std::string> SessionPlayer(const SecretHash& sessionHash, int64_t now) override;
  bool DeleteSession(const SecretHash& sessionHash) override;
  std::optional<int64_t> PruneSessions(int64_t now) override;
  std::optional<Account> FindAccount(const std::string& playerId) override;
  bool SetDisplayName(const std::string& playerId, const std::string& name) override;
  bool SetAvatarUrl(const std::string& playerId, const std::string& url) override;
  std::optional<std::vector<UserDataEntry>> ReadUserData(const std::string& playerId, bool publicOnly) override;
  WriteResult WriteUserData(const std::string& playerId, const std::vector<UserDataChange>& changes,
                            bool isPublic, size_t maxKeys) override;
  bool WriteStatistics(const std::string& playerId, const std::vector<StatisticValue>& values,
                       int64_t now) override;
  std::optional<std::vector<StatisticValue>> ReadStatistics(const std::string& playerId) override;
  std::optional<int64_t> BumpStatisticVersion(const std::string& name) override;
  std::optional<int64_t> StatisticVersion(const std::string& name) override;
  bool ForEachCurrentStatistic(const StatisticVisitor& visit) override;

  struct Statements;

 private:
  SqliteBackendStore(sqlite3* db, engine::Log& log);
  bool Prepare();
  bool Exec(const char* sql);
  bool Begin();
  bool Commit();
  void Rollback();
  void Fail(const char* what);

  sqlite3* db_;
  engine::Log& log_;
  std::unique_ptr<Statements> st_;
  std::mutex mutex_;
};

}  // namespace zt::server
