// Storage of the device-transfer slots: one backup per account (the payload, a hash of its
// password, the server's save time, its marker and where it stands), the take-over history
// and the failed claim attempts. Every call is one transaction; failures come back in the
// result, never as an exception. The SQLite store keeps it beside the backend's own tables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zt::server {

enum class SlotState { Waiting, Withdrawn, Claimed, Completed };

struct BackupSlot {
  // Sealed with the server key (see BackupSlots); empty once the backup was claimed or
  // withdrawn: from then on nobody may have it.
  std::string payload;
  std::string passwordHash;  // libsodium's crypto_pwhash_str form; never the password
  std::string marker;        // the payload's transfer marker
  int64_t saved = 0;         // unix seconds, the server's clock
  SlotState state = SlotState::Waiting;
  std::optional<int64_t> claimed;        // when this backup was claimed
  std::optional<int64_t> lastTakenOver;  // the latest claim of any backup of the account
  std::string takenMarkers;              // markers of completed hand-overs, joined with ","
  int guesses = 0;                       // wrong passwords checked against this backup
  bool guessedOut = false;               // withdrawn because `guesses` reached the bound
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

// Who claims: the claimer's own account and its address.
enum class AttemptScope { Account, Address };

struct ClaimRules {
  FailureRule perClaimer{5, 15 * 60, 15 * 60};
  FailureRule perAddress{20, 15 * 60, 15 * 60};
  int maxGuessesPerBackup = 20000;
};

struct Claimer {
  std::string account;
  std::string address;
};

// A reserved password check: the guess is counted before it is checked, so that however many
// claims arrive at once no more passwords are checked than the limits allow.
struct GuessTicket {
  enum class Result { Check, Locked, NoAccount, Failed };
  Result result = Result::Failed;
  int64_t retryAfter = 0;            // when locked
  int triesLeft = 0;                 // the claimer's, if this guess is wrong
  std::optional<BackupSlot> slot;    // the target's backup as it stood; none: it has none
};

enum class ClaimSwap { Taken, NoLongerWaiting, Failed };
enum class PublishResult { Published, ClaimedNotCompleted, Failed };
enum class CompleteResult { Completed, AlreadyCompleted, NotClaimed, Failed };
enum class SettleResult { Withdrawn, TakenOver, GuessedOut, NothingWaiting, Failed };

class BackupStore {
 public:
  virtual ~BackupStore() = default;

  // Replaces the account's backup with a waiting one (the take-over history stays) and sets
  // its Public flags "dc_waitingBackUp" = "true" and "dc_savedatatime" = `savedText`. A
  // backup claimed after `claimedSince` whose hand-over the new device has not yet reported
  // stays: replacing it would fail that report at every later login.
  virtual PublishResult Publish(const std::string& playerId, const BackupSlot& backup, const std::string& savedText,
                                int64_t claimedSince) = 0;
  virtual SlotLookup Find(const std::string& playerId) = 0;
  // The waiting backup saved at `saved` becomes claimed at `now`, once, and its payload is
  // erased: a second claim, or one racing a withdrawal or a newer backup, finds it no longer
  // waiting.
  virtual ClaimSwap Claim(const std::string& playerId, int64_t saved, int64_t now) = 0;

  // In one transaction: refuses a locked claimer; otherwise counts one failure against the
  // claimer's account and address and, while it waits, one guess against the target's
  // backup, and hands back the backup to check the password against.
  virtual GuessTicket ReserveGuess(const std::string& target, const Claimer& claimer, int64_t now,
                                   const ClaimRules& rules) = 0;
  // The password was right: the counts ReserveGuess made are taken back.
  virtual bool RefundGuess(const std::string& target, int64_t saved, const Claimer& claimer, const ClaimRules& rules) = 0;
  // The password was wrong: a waiting backup saved at `saved` whose guesses reached the
  // bound is withdrawn (true), its payload erased and "dc_waitingBackUp" = "false".
  virtual std::optional<bool> WithdrawIfGuessedOut(const std::string& target, int64_t saved, const ClaimRules& rules) = 0;
  // Payloads an older build stored in clear: `seal` turns each waiting one into its sealed
  // form, the others are erased. The count changed, none on failure.
  virtual std::optional<int> SealPlainPayloads(
      const std::function<std::string(const std::string& playerId, const std::string& payload)>& seal) = 0;
  // A claimed backup is completed: its marker joins the taken markers and the Public flags
  // "dc_waitingBackUp", "dc_end_datahikitsugi_datetime" (= `endText`) and
  // "hikitsugiEndGeneratedStringArray" are written.
  virtual CompleteResult Complete(const std::string& playerId, const std::string& endText) = 0;
  // On the old device: a waiting backup is withdrawn ("dc_waitingBackUp" = "false"); a backup
  // with `marker` that was claimed or completed reports the take-over, and one the server
  // withdrew after too many guesses says so.
  virtual SettleResult Settle(const std::string& playerId, const std::string& marker) = 0;

};

}  // namespace zt::server
