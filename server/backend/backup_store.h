// Storage of the device-transfer slots: one backup per account (the payload, a hash of its
// password, the server's save time, its marker and where it stands), the take-over history
// and the failed claim attempts. Every call is one transaction; failures come back in the
// result, never as an exception. The SQLite store keeps it beside the backend's own tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zt::server {

enum class SlotState { Waiting, Withdrawn, Claimed, Completed };

struct BackupSlot {
  std::string payload;
  std::string passwordHash;  // libsodium's crypto_pwhash_str form; never the password
  std::string marker;        // the payload's transfer marker
  int64_t saved = 0;         // unix seconds, the server's clock
  SlotState state = SlotState::Waiting;
  std::optional<int64_t> claimed;        // when this backup was claimed
  std::optional<int64_t> lastTakenOver;  // the latest claim of any backup of the account
  std::string takenMarkers;              // markers of completed hand-overs, joined with ","
};

struct SlotLookup {
  bool ok = false;  // false: the store failed
  std::optional<BackupSlot> slot;
};

// Failed claims under one key (an account, an address).
struct AttemptState {
  int failures = 0;
  int64_t windowStart = 0;
  int64_t lockedUntil = 0;  // unix seconds; 0 or past: not locked
};

struct FailureRule {
  int maxFailures = 5;
  int64_t windowSeconds = 900;
  int64_t lockSeconds = 900;
};

enum class AttemptScope { Account, Address };

enum class ClaimSwap { Taken, NoLongerWaiting, Failed };
enum class CompleteResult { Completed, AlreadyCompleted, NotClaimed, Failed };
enum class SettleResult { Withdrawn, TakenOver, NothingWaiting, Failed };

class BackupStore {
 public:
  virtual ~BackupStore() = default;

  // Replaces the account's backup with a waiting one (the take-over history stays) and sets
  // its Public flags "dc_waitingBackUp" = "true" and "dc_savedatatime" = `savedText`.
  virtual bool Publish(const std::string& playerId, const BackupSlot& backup, const std::string& savedText) = 0;
  virtual SlotLookup Find(const std::string& playerId) = 0;
  // The waiting backup saved at `saved` becomes claimed at `now`, once: a second claim, or
  // one racing a withdrawal or a newer backup, finds it no longer waiting.
  virtual ClaimSwap Claim(const std::string& playerId, int64_t saved, int64_t now) = 0;
  // A claimed backup is completed: its marker joins the taken markers and the Public flags
  // "dc_waitingBackUp", "dc_end_datahikitsugi_datetime" (= `endText`) and
  // "hikitsugiEndGeneratedStringArray" are written.
  virtual CompleteResult Complete(const std::string& playerId, const std::string& endText) = 0;
  // On the old device: a waiting backup is withdrawn ("dc_waitingBackUp" = "false"); a backup
  // with `marker` that was claimed or completed reports the take-over.
  virtual SettleResult Settle(const std::string& playerId, const std::string& marker) = 0;

  virtual std::optional<AttemptState> Attempts(AttemptScope scope, const std::string& key) = 0;
  // Counts one failure at `now` (a new window once the last one is over) and locks the key
  // when the rule's count is reached; the state after it, none on failure.
  virtual std::optional<AttemptState> RecordFailure(AttemptScope scope, const std::string& key, int64_t now,
                                                    const FailureRule& rule) = 0;
  virtual bool ClearAttempts(AttemptScope scope, const std::string& key) = 0;
};

}  // namespace zt::server
