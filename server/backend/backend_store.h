// The backend's storage behind one interface: accounts, sessions, per-user data and
// statistics. SQLite implements it today; a PostgreSQL store can sit under it unchanged.
// Every call is one transaction and reports failure in its result, never by throwing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zt::server {

// A hash of a secret (custom identifier, session token): the store never sees the secret.
using SecretHash = std::string;

struct Account {
  std::string playerId;
  int64_t created = 0;                 // unix seconds
  std::optional<int64_t> lastLogin;    // unix seconds of the latest login, none before the first
  std::string displayName;
  std::string avatarUrl;
};

struct LoginRequest {
  SecretHash customIdHash;
  bool create = false;
  std::string newPlayerId;  // used only when the account is created
  SecretHash sessionHash;
  int64_t now = 0;
  int64_t sessionExpires = 0;
};

struct LoginOutcome {
  enum class Result { Ok, NotFound, PlayerIdTaken, Failed };
  Result result = Result::Failed;
  std::string playerId;
  bool created = false;
  std::optional<int64_t> previousLogin;
};

struct UserDataEntry {
  std::string key;
  std::string value;
  bool isPublic = false;
};

// One key of a write; no value deletes the key.
struct UserDataChange {
  std::string key;
  std::optional<std::string> value;
};

enum class WriteResult { Ok, TooManyKeys, Failed };

struct StatisticValue {
  std::string name;
  int32_t value = 0;
  int64_t version = 0;
};

class BackendStore {
 public:
  virtual ~BackendStore() = default;

  // Finds (or creates) the account, records the login time and opens the session, at once.
  virtual LoginOutcome Login(const LoginRequest& request) = 0;
  // The player of a live session; none for an unknown or expired one, or on failure.
  virtual std::optional<std::string> SessionPlayer(const SecretHash& sessionHash, int64_t now) = 0;
  virtual bool DeleteSession(const SecretHash& sessionHash) = 0;
  // Removes sessions expired before `now`; the count, or none on failure.
  virtual std::optional<int64_t> PruneSessions(int64_t now) = 0;

  virtual std::optional<Account> FindAccount(const std::string& playerId) = 0;
  virtual bool SetDisplayName(const std::string& playerId, const std::string& name) = 0;
  virtual bool SetAvatarUrl(const std::string& playerId, const std::string& url) = 0;

  // The player's data, all of it or its Public keys only; none on failure.
  virtual std::optional<std::vector<UserDataEntry>> ReadUserData(const std::string& playerId, bool publicOnly) = 0;
  // Applies every change with one permission, or none of them when the player would hold
  // more than `maxKeys` keys.
  virtual WriteResult WriteUserData(const std::string& playerId, const std::vector<UserDataChange>& changes,
                                    bool isPublic, size_t maxKeys) = 0;

  // Writes each value under its statistic's current version.
  virtual bool WriteStatistics(const std::string& playerId, const std::vector<StatisticValue>& values,
                               int64_t now) = 0;
  // The player's values of the current versions only.
  virtual std::optional<std::vector<StatisticValue>> ReadStatistics(const std::string& playerId) = 0;
  // Starts a new version of one statistic (a season reset); the new version, none on failure.
  virtual std::optional<int64_t> BumpStatisticVersion(const std::string& name) = 0;
  // The statistic's current version (0 before its first reset); none on failure.
  virtual std::optional<int64_t> StatisticVersion(const std::string& name) = 0;
  // Every player's value of every statistic's current version, with when it was written
  // (what the leaderboards are built from at start); false on failure.
  using StatisticVisitor =
      std::function<void(const std::string& playerId, const StatisticValue& value, int64_t updated)>;
  virtual bool ForEachCurrentStatistic(const StatisticVisitor& visit) = 0;

  // Reads and writes a row of the store's own in a transaction: "" when both work, else why
  // not (a full disk, a damaged page, a lock held too long).
  virtual std::string Probe(int64_t now) = 0;
};

}  // namespace zt::server
