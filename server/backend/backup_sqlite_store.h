// The transfer slots in the backend's SQLite file, on a connection of their own: two tables
// of ours, and the account's Public flags written into the backend's user data in the same
// transaction as the slot change they describe.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "server/backend/backup_store.h"

struct sqlite3;

namespace zt::engine {
class Log;
}

namespace zt::server {

class BackupSqliteStore final : public BackupStore {
 public:
  // Opens the database the backend store has already created (its user data table is
  // needed); none, with a log line, when it cannot.
  static std::unique_ptr<BackupSqliteStore> Open(const std::filesystem::path& file, engine::Log& log);
  ~BackupSqliteStore() override;

  PublishResult Publish(const std::string& playerId, const BackupSlot& backup, const std::string& savedText,
                        int64_t claimedSince) override;
  SlotLookup Find(const std::string& playerId) override;
  ClaimSwap Claim(const std::string& playerId, int64_t saved, int64_t now) override;
  CompleteResult Complete(const std::string& playerId, const std::string& endText) override;
  SettleResult Settle(const std::string& playerId, const std::string& marker) override;
  GuessTicket ReserveGuess(const std::string& target, const Claimer& claimer, int64_t now,
                           const ClaimRules& rules) override;
  bool RefundGuess(const std::string& target, int64_t saved, const Claimer& claimer, const ClaimRules& rules) override;
  std::optional<bool> WithdrawIfGuessedOut(const std::string& target, int64_t saved, const ClaimRules& rules) override;
  std::optional<int> SealPlainPayloads(
      const std::function<std::string(const std::string& playerId, const std::string& payload)>& seal) override;

 private:
  BackupSqliteStore(sqlite3* db, engine::Log& log) : db_(db), log_(log) {}
  bool Exec(const char* sql);
  // Runs `body` inside BEGIN IMMEDIATE .. COMMIT; rolled back when it returns false.
  template <class Body>
  bool InTransaction(const char* what, Body&& body);
  std::optional<BackupSlot> ReadSlot(const std::string& playerId, bool& ok);
  std::optional<AttemptState> ReadAttempts(AttemptScope scope, const std::string& key, bool& ok);
  bool WriteAttempts(AttemptScope scope, const std::string& key, const AttemptState& state);
  bool Migrate();
  bool SetFlag(const std::string& playerId, const char* key, const std::string& value);

  sqlite3* db_;
  engine::Log& log_;
  std::mutex mutex_;
};

}  // namespace zt::server
