// The rules of device transfer on the server: a backup is kept per account with its
// password only as a libsodium hash; a claim checks the password, the 2-hour window and the
// 30-day rule on the server's clock, counts failures per account and per address and locks
// them, and succeeds once. Neither passwords nor payloads ever reach the log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/backend/backup_store.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

struct BackupLimits {
  FailureRule perAccount{5, 15 * 60, 15 * 60};
  FailureRule perAddress{20, 15 * 60, 15 * 60};
  int64_t claimWindowSeconds = 2 * 3600;
  int64_t transferIntervalSeconds = 30 * 24 * 3600;
  size_t maxPayloadBytes = 32 * 1024;
  // libsodium's interactive cost in service; tests may take the minimum.
  bool minimumHashCost = false;
};

struct ClaimOutcome {
  enum class Result { Ok, Locked, NoBackup, WrongPassword, NotWaiting, TooSoon, Expired, Failed };
  Result result = Result::Failed;
  std::string payload;
  std::string marker;
  int64_t saved = 0;
  int64_t retryAfter = 0;  // seconds, when locked
  int triesLeft = 0;       // before the backup's lock, after a wrong password
};

// The user-data keys only the transfer slot writes: the backup's payload and password never
// go into user data, and the flags describe what the slot decided.
bool IsTransferKey(std::string_view key);

// "2026-12-24T10:00:00Z": how the server writes the times of the transfer flags.
std::string BackupTimeText(int64_t unixSeconds);

class BackupSlots {
 public:
  BackupSlots(std::unique_ptr<BackupStore> store, BackupLimits limits, engine::Log& log);

  // Why a backup is refused ("" when it is acceptable): a payload the game could not
  // restore, or one without the marker and login identifier a hand-over needs, is refused
  // here rather than found out by the new device after the claim used it up. `marker` is
  // the payload's own.
  std::string CheckBackup(const std::string& payload, const std::string& password, std::string& marker) const;
  // Stores the backup (after CheckBackup); false when the store failed.
  bool Publish(const std::string& playerId, const std::string& payload, const std::string& password,
               const std::string& marker, int64_t now);
  ClaimOutcome Claim(const std::string& targetId, const std::string& password, const std::string& address, int64_t now);
  CompleteResult Complete(const std::string& playerId, int64_t now);
  SettleResult Settle(const std::string& playerId, const std::string& marker);

  const BackupLimits& limits() const { return limits_; }

 private:
  std::optional<int64_t> LockedFor(AttemptScope scope, const std::string& key, int64_t now);
  ClaimOutcome Failure(const std::string& targetId, const std::string& address, int64_t now);

  std::unique_ptr<BackupStore> store_;
  BackupLimits limits_;
  engine::Log& log_;
};

}  // namespace zt::server
