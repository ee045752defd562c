// The rules of device transfer on the server: a backup is kept per account, sealed with the
// server key, with its password only as a libsodium hash; a claim checks the password, the
// 2-hour window and the 30-day rule on the server's clock and succeeds once. Neither
// passwords nor payloads ever reach the log, and the payload is erased once the backup was
// claimed or withdrawn.
//
// Guessing. Each guess is counted in the store before its password is checked (one
// BEGIN IMMEDIATE transaction, so several backend processes on one database share the
// count), and a claimer that reached its limit is refused before any check: however many
// claims arrive at once, no more passwords are checked than the limits allow. Failures
// count against the claimer (its account: 5 in 15 minutes; its address: 20 in 15 minutes),
// never against the owner, so a stranger who knows a player's id cannot lock the owner out.
// What bounds a guesser with many accounts and addresses is the backup's own count: the
// game's password is 6 characters of 57, 57^6 = 34,296,447,249 (about 3.4e10) passwords,
// so 20,000 checked guesses win with a chance of at most 20,000 / 3.4e10 = 5.8e-7, below
// 1e-6, however they are spread over the 2-hour window. At 20,000 the backup is withdrawn:
// its payload is erased, the old device's waiting view says why, and the owner backs up
// again with a new password (and a new count).
//
// A claim tells nothing of a backup without its password: an account without one answers as
// a wrong password does, after the same cost of a hash check. Only an unknown player id,
// which the public player data already tells, is answered as "no backup".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <mutex>

#include "server/backend/backend_secrets.h"
#include "server/backend/backup_store.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

struct BackupLimits {
  ClaimRules claims;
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
  int triesLeft = 0;       // the claimer's, after a wrong password
};

// The user-data keys only the transfer slot writes: the backup's payload and password never
// go into user data, and the flags describe what the slot decided.
bool IsTransferKey(std::string_view key);
// The keys only the server or the operator writes: the transfer keys, "leaderboard_ban" and
// "StopUpdateDeviceAndMrxID". Players read them in their own data and never write them.
bool IsServerOwnedKey(std::string_view key);

// "2026-12-24T10:00:00Z": how the server writes the times of the transfer flags.
std::string BackupTimeText(int64_t unixSeconds);

class BackupSlots {
 public:
  // `secrets` must outlive the slots.
  BackupSlots(std::unique_ptr<BackupStore> store, BackupLimits limits, const BackendSecrets& secrets, engine::Log& log);
  // Seals what an older build stored in clear; false when the store failed.
  bool SealStoredPayloads();

  // Why a backup is refused ("" when it is acceptable): a payload the game could not
  // restore, or one without the marker and login identifier a hand-over needs, is refused
  // here rather than found out by the new device after the claim used it up. `marker` is
  // the payload's own.
  std::string CheckBackup(const std::string& payload, const std::string& password, std::string& marker) const;
  // Stores the backup (after CheckBackup).
  PublishResult Publish(const std::string& playerId, const std::string& payload, const std::string& password,
                        const std::string& marker, int64_t now);
  ClaimOutcome Claim(const std::string& targetId, const std::string& password, const Claimer& claimer, int64_t now);
  CompleteResult Complete(const std::string& playerId, int64_t now);
  SettleResult Settle(const std::string& playerId, const std::string& marker);
  // "none", "waiting", "withdrawn", "guessed_out" (withdrawn after too many wrong
  // passwords), "claimed" or "completed"; none when the store failed.
  std::optional<std::string> State(const std::string& playerId);

  const BackupLimits& limits() const { return limits_; }

 private:
  std::optional<std::string> HashPassword(const std::string& password) const;
  // A hash no password is checked against for real: an account without a backup costs a
  // guesser what a wrong password does.
  const std::string& DecoyHash();

  std::unique_ptr<BackupStore> store_;
  BackupLimits limits_;
  const BackendSecrets& secrets_;
  engine::Log& log_;
  std::once_flag decoyOnce_;
  std::string decoyHash_;
};

}  // namespace zt::server
