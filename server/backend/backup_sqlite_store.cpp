/*
 * Keeps one backup slot per account and the failed-claim counts in SQLite, with the account's
 * flags in user_data changed beside them. After Open, a public call takes mutex_ first, and each
 * change runs through InTransaction, so slot, counts and flags are stored together or not at all.
 * A claim takes several calls: ReserveGuess counts the guess and hands out the slot, then
 * RefundGuess or WithdrawIfGuessedOut follows the password check, and Claim takes the backup. No
 * lock is held between these calls, so the later ones name the backup by its save time and leave a
 * newer one alone. Complete and Settle then serve the new and the old device.
 */
#include "server/backend/backup_sqlite_store.h"

#include <sqlite3.h>

#include <array>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/log.h"

namespace zt::server {

namespace {

// The column state holds the position in SlotState: 0 waiting, 1 withdrawn, 2 claimed, 3
// completed. The statements below write these numbers as literals, so reordering the enum would
// change the meaning of stored rows. IF NOT EXISTS leaves an existing table as it is, which is why
// a new column also needs a step in Migrate.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS backup_slots (
  player_id TEXT PRIMARY KEY,
  payload TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  marker TEXT NOT NULL,
  saved INTEGER NOT NULL,
  state INTEGER NOT NULL,
  claimed INTEGER,
  last_taken INTEGER,
  taken_markers TEXT NOT NULL DEFAULT '',
  guesses INTEGER NOT NULL DEFAULT 0,
  guessed_out INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS backup_attempts (
  scope INTEGER NOT NULL,
  key TEXT NOT NULL,
  failures INTEGER NOT NULL,
  window_start INTEGER NOT NULL,
  locked_until INTEGER NOT NULL,
  PRIMARY KEY (scope, key)
) WITHOUT ROWID;
)sql";

// One statement, prepared for a single use: the slots change a few times per transfer.
class Query {
 public:
  // A failed prepare, bind or step is not reported on the spot: ok_ stays false through the
  // chained calls, and Step turns it into SQLITE_ERROR, so callers check only the end of the
  // chain.
  Query(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) == SQLITE_OK; }
  ~Query() { sqlite3_finalize(s_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Values go to the parameters in call order, as n_ counts up from 1. SQLITE_TRANSIENT makes
  // SQLite copy the bytes, so a temporary string may be passed.
  Query& Bind(std::string_view v) {
    ok_ = ok_ && sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  // Gives the value the storage type blob, which a TEXT column keeps unconverted.
  // SealPlainPayloads tells sealed payloads from plain ones by this type, so a payload bound as
  // text would be sealed again.
  Query& BindBlob(std::string_view v) {
    ok_ = ok_ && sqlite3_bind_blob(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Query& Bind(int64_t v) {
    ok_ = ok_ && sqlite3_bind_int64(s_, ++n_, v) == SQLITE_OK;
    return *this;
  }
  Query& Bind(std::optional<int64_t> v) {
    if (v) return Bind(*v);
    ok_ = ok_ && sqlite3_bind_null(s_, ++n_) == SQLITE_OK;
    return *this;
  }
  int Step() { return ok_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  // For statements that return no rows: a row counts as failure here just as an error does.
  bool Done() { return Step() == SQLITE_DONE; }
  // The length comes from sqlite3_column_bytes and is asked for after the text, so a sealed
  // payload with zero bytes inside is read whole. NULL becomes an empty string.
  std::string Text(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, i))) : std::string();
  }
  int64_t Int(int i) const { return sqlite3_column_int64(s_, i); }
  std::optional<int64_t> MaybeInt(int i) const {
    if (sqlite3_column_type(s_, i) == SQLITE_NULL) return std::nullopt;
    return Int(i);
  }

 private:
  sqlite3_stmt* s_ = nullptr;
  int n_ = 0;
  bool ok_ = false;
};

// These numbers are part of the stored primary key; changing them would detach the existing counts
// from their claimers.
int64_t ScopeNumber(AttemptScope scope) { return scope == AttemptScope::Account ? 0 : 1; }

// Compares whole entries, so "b" is not found in "a1,b2". For "b2" the first round compares "a1"
// (start 0, comma 2) and the second "b2" (start 3, the end at 5 standing in for the comma).
bool ListHolds(std::string_view list, std::string_view item) {
  // An empty list is walked as one empty entry, so without this line an empty marker would count
  // as taken over on an account with no history.
  if (item.empty()) return false;
  for (size_t start = 0; start <= list.size();) {
    const size_t comma = std::min(list.find(',', start), list.size());
    if (list.substr(start, comma - start) == item) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

std::unique_ptr<BackupSqliteStore> BackupSqliteStore::Open(const std::filesystem::path& file, engine::Log& log) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new, empty database.
  // NOMUTEX turns off SQLite's own locking of the connection, so mutex_ has to keep threads apart.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    log.Error("backend: backups: cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    // A failed open can still leave a handle that must be closed; closing a null one does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // From here the store owns the connection, and the failing return below closes it through the
  // destructor.
  std::unique_ptr<BackupSqliteStore> store(new BackupSqliteStore(db, log));
  sqlite3_busy_timeout(db, 5000);
  // An erased payload is overwritten on its page, not only unlinked.
  if (!store->Exec("PRAGMA synchronous=NORMAL") || !store->Exec("PRAGMA secure_delete=ON") || !store->Exec(kSchema) ||
      !store->Migrate())
    return nullptr;
  return store;
}

bool BackupSqliteStore::Migrate() {
  // Slots an older build made lack the guess count.
  Query q(db_, "SELECT count(*) FROM pragma_table_info('backup_slots') WHERE name = 'guesses'");
  // count(*) yields a row even when the column is absent, so anything but a row is a failure, not
  // a sign that the column must be added.
  if (q.Step() != SQLITE_ROW) return false;
  if (q.Int(0) == 1) return true;
  return Exec("ALTER TABLE backup_slots ADD COLUMN guesses INTEGER NOT NULL DEFAULT 0;"
              "ALTER TABLE backup_slots ADD COLUMN guessed_out INTEGER NOT NULL DEFAULT 0;");
}

BackupSqliteStore::~BackupSqliteStore() { sqlite3_close(db_); }

bool BackupSqliteStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  log_.Error(std::string("backend: backups: ") + (error ? error : "error"));
  sqlite3_free(error);
  return false;
}

// BEGIN IMMEDIATE takes the write lock before the body reads, so no other process can change a row
// between the body's read and its write; a busy database is waited for up to the 5 seconds set in
// Open. The body returns false only for a storage failure. A refusal such as "already claimed"
// returns true and travels in a captured variable, which callers use only once the commit
// succeeded.
template <class Body>
bool BackupSqliteStore::InTransaction(const char* what, Body&& body) {
  if (!Exec("BEGIN IMMEDIATE")) return false;
  if (body() && Exec("COMMIT")) return true;
  // Logged before the rollback, which would replace the connection's error message.
  log_.Error(std::string("backend: backups: ") + what + " failed: " + sqlite3_errmsg(db_));
  // Some errors make SQLite roll back by itself; the connection is then in autocommit mode again
  // and another ROLLBACK would only fail.
  if (sqlite3_get_autocommit(db_) == 0) Exec("ROLLBACK");
  return false;
}

// None has two meanings that `ok` separates: true means the account has no slot, false that the
// read failed. Callers must look at `ok` first.
std::optional<BackupSlot> BackupSqliteStore::ReadSlot(const std::string& playerId, bool& ok) {
  Query q(db_,
          "SELECT payload, password_hash, marker, saved, state, claimed, last_taken, taken_markers, guesses, "
          "guessed_out FROM backup_slots WHERE player_id = ?");
  const int rc = q.Bind(playerId).Step();
  ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  if (rc != SQLITE_ROW) return std::nullopt;
  BackupSlot slot;
  slot.payload = q.Text(0);
  slot.passwordHash = q.Text(1);
  slot.marker = q.Text(2);
  slot.saved = q.Int(3);
  const int64_t state = q.Int(4);
  // A number outside the enum reads as withdrawn, a state in which the backup can be neither
  // claimed nor completed.
  slot.state = state >= 0 && state <= 3 ? static_cast<SlotState>(state) : SlotState::Withdrawn;
  slot.claimed = q.MaybeInt(5);
  slot.lastTakenOver = q.MaybeInt(6);
  slot.takenMarkers = q.Text(7);
  slot.guesses = static_cast<int>(q.Int(8));
  slot.guessedOut = q.Int(9) != 0;
  return slot;
}

// Opens no transaction of its own: it is called inside the caller's, so the flag is undone
// together with the slot change if either fails.
bool BackupSqliteStore::SetFlag(const std::string& playerId, const char* key, const std::string& value) {
  return Query(db_,
               "INSERT INTO user_data (player_id, key, value, public) VALUES (?, ?, ?, 1) "
               "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, public = 1")
      .Bind(playerId)
      .Bind(key)
      .Bind(value)
      .Done();
}

PublishResult BackupSqliteStore::Publish(const std::string& playerId, const BackupSlot& backup,
                                         const std::string& savedText, int64_t claimedSince) {
  std::lock_guard lock(mutex_);
  PublishResult result = PublishResult::Published;
  const bool ok = InTransaction("publish", [&] {
    bool read = false;
    const std::optional<BackupSlot> before = ReadSlot(playerId, read);
    if (!read) return false;
    // With claimedSince = 1000, a backup claimed at 1001 blocks the new one, while one claimed at
    // 1000 may be replaced. Only the claimed state blocks; a completed hand-over does not.
    if (before && before->state == SlotState::Claimed && before->claimed.value_or(0) > claimedSince) {
      result = PublishResult::ClaimedNotCompleted;
      return true;
    }
    // On conflict, last_taken and taken_markers are left out of the update, so the take-over
    // history survives. The guess count starts again at 0 because it belongs to the replaced
    // password.
    return Query(db_,
                 "INSERT INTO backup_slots (player_id, payload, password_hash, marker, saved, state, claimed) "
                 "VALUES (?, ?, ?, ?, ?, 0, NULL) ON CONFLICT (player_id) DO UPDATE SET "
                 "payload = excluded.payload, password_hash = excluded.password_hash, marker = excluded.marker, "
                 "saved = excluded.saved, state = 0, claimed = NULL, guesses = 0, guessed_out = 0")
               .Bind(playerId)
               .BindBlob(backup.payload)
               .Bind(backup.passwordHash)
               .Bind(backup.marker)
               .Bind(backup.saved)
               .Done() &&
           SetFlag(playerId, "dc_waitingBackUp", "true") && SetFlag(playerId, "dc_savedatatime", savedText);
  });
  return ok ? result : PublishResult::Failed;
}

SlotLookup BackupSqliteStore::Find(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  SlotLookup out;
  out.slot = ReadSlot(playerId, out.ok);
  if (!out.ok) log_.Error(std::string("backend: backups: read failed: ") + sqlite3_errmsg(db_));
  return out;
}

// The WHERE clause is the test and the swap in one: of two claims for the same backup the first
// sets state 2, and the second matches no row. `saved` ties the claim to the backup whose password
// was checked. The marker stays in the row, since Complete and Settle still need it.
ClaimSwap BackupSqliteStore::Claim(const std::string& playerId, int64_t saved, int64_t now) {
  std::lock_guard lock(mutex_);
  bool taken = false;
  const bool ok = InTransaction("claim", [&] {
    Query q(db_,
            "UPDATE backup_slots SET state = 2, claimed = ?1, last_taken = ?1, payload = '' "
            "WHERE player_id = ?2 AND state = 0 AND saved = ?3");
    if (!q.Bind(now).Bind(playerId).Bind(saved).Done()) return false;
    // No matching row is still a successful statement; only the change count tells whether the
    // claim won.
    taken = sqlite3_changes(db_) == 1;
    return true;
  });
  if (!ok) return ClaimSwap::Failed;
  return taken ? ClaimSwap::Taken : ClaimSwap::NoLongerWaiting;
}

CompleteResult BackupSqliteStore::Complete(const std::string& playerId, const std::string& endText) {
  std::lock_guard lock(mutex_);
  CompleteResult result = CompleteResult::NotClaimed;
  const bool ok = InTransaction("complete", [&] {
    bool read = false;
    const std::optional<BackupSlot> slot = ReadSlot(playerId, read);
    if (!read) return false;
    // Commits without a write, leaving the result at NotClaimed.
    if (!slot || slot->state == SlotState::Waiting || slot->state == SlotState::Withdrawn) return true;
    // A repeated report ends here, so the marker is not appended twice and the end time keeps its
    // first value.
    if (slot->state == SlotState::Completed) {
      result = CompleteResult::AlreadyCompleted;
      return true;
    }
    // With "m1" already taken and the slot's marker "m2" this gives "m1,m2"; a first hand-over
    // gives just "m2". ListHolds splits at the same comma.
    const std::string markers = slot->takenMarkers.empty() ? slot->marker : slot->takenMarkers + "," + slot->marker;
    result = CompleteResult::Completed;
    return Query(db_, "UPDATE backup_slots SET state = 3, taken_markers = ? WHERE player_id = ?")
               .Bind(markers)
               .Bind(playerId)
               .Done() &&
           SetFlag(playerId, "dc_waitingBackUp", "false") &&
           SetFlag(playerId, "dc_end_datahikitsugi_datetime", endText) &&
           SetFlag(playerId, "hikitsugiEndGeneratedStringArray", markers);
  });
  return ok ? result : CompleteResult::Failed;
}

SettleResult BackupSqliteStore::Settle(const std::string& playerId, const std::string& marker) {
  std::lock_guard lock(mutex_);
  SettleResult result = SettleResult::NothingWaiting;
  const bool ok = InTransaction("settle", [&] {
    bool read = false;
    const std::optional<BackupSlot> slot = ReadSlot(playerId, read);
    if (!read) return false;
    if (!slot) return true;
    // Asked before the state: after a completed hand-over the account may hold a newer waiting
    // backup, and a device asking with the old marker must learn of the take-over instead of
    // withdrawing that backup. A claimed backup's marker joins the list only in Complete, hence
    // the second test.
    const bool taken = ListHolds(slot->takenMarkers, marker) ||
                       (slot->state == SlotState::Claimed && !marker.empty() && slot->marker == marker);
    if (taken) {
      result = SettleResult::TakenOver;
      return true;
    }
    if (slot->state == SlotState::Withdrawn && slot->guessedOut && !marker.empty() && slot->marker == marker) {
      result = SettleResult::GuessedOut;
      return true;
    }
    if (slot->state != SlotState::Waiting) return true;
    result = SettleResult::Withdrawn;
    // A waiting backup is withdrawn whatever marker was passed, even an empty one.
    return Query(db_, "UPDATE backup_slots SET state = 1, payload = '' WHERE player_id = ?").Bind(playerId).Done() &&
           SetFlag(playerId, "dc_waitingBackUp", "false");
  });
  return ok ? result : SettleResult::Failed;
}

std::optional<AttemptState> BackupSqliteStore::ReadAttempts(AttemptScope scope, const std::string& key, bool& ok) {
  Query q(db_, "SELECT failures, window_start, locked_until FROM backup_attempts WHERE scope = ? AND key = ?");
  const int rc = q.Bind(ScopeNumber(scope)).Bind(key).Step();
  ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  // A key without a row reads as zero failures, so callers may dereference the result whenever
  // `ok` is true. Its window start of 0 lies so far back that the next guess opens a fresh window.
  if (rc != SQLITE_ROW) return ok ? std::optional<AttemptState>(AttemptState{}) : std::nullopt;
  return AttemptState{static_cast<int>(q.Int(0)), q.Int(1), q.Int(2)};
}

bool BackupSqliteStore::WriteAttempts(AttemptScope scope, const std::string& key, const AttemptState& state) {
  return Query(db_,
               "INSERT INTO backup_attempts (scope, key, failures, window_start, locked_until) "
               "VALUES (?, ?, ?, ?, ?) ON CONFLICT (scope, key) DO UPDATE SET failures = excluded.failures, "
               "window_start = excluded.window_start, locked_until = excluded.locked_until")
      .Bind(ScopeNumber(scope))
      .Bind(key)
      .Bind(static_cast<int64_t>(state.failures))
      .Bind(state.windowStart)
      .Bind(state.lockedUntil)
      .Done();
}

namespace {

// The claimer's keys with the rule each is counted under.
std::array<std::pair<AttemptScope, const std::string*>, 2> ClaimerKeys(const Claimer& c) {
  // Points into the Claimer, which must outlive the array. The order, account then address, is
  // also the order of `states` in ReserveGuess.
  return {std::pair{AttemptScope::Account, &c.account}, std::pair{AttemptScope::Address, &c.address}};
}

const FailureRule& RuleOf(AttemptScope scope, const ClaimRules& rules) {
  return scope == AttemptScope::Account ? rules.perClaimer : rules.perAddress;
}

}  // namespace

// Both keys are read before either is written, so a claimer locked under one is not charged under
// the other. The failures are then counted before the target is looked up, so an unknown account
// costs the claimer a try as well. A slot that is not waiting is handed back without counting a
// guess against it.
GuessTicket BackupSqliteStore::ReserveGuess(const std::string& target, const Claimer& claimer, int64_t now,
                                            const ClaimRules& rules) {
  std::lock_guard lock(mutex_);
  GuessTicket ticket;
  GuessTicket::Result result = GuessTicket::Result::Check;
  const bool ok = InTransaction("reserve a claim", [&] {
    AttemptState states[2];
    for (size_t i = 0; i < 2; ++i) {
      const auto [scope, key] = ClaimerKeys(claimer)[i];
      bool read = false;
      const std::optional<AttemptState> state = ReadAttempts(scope, *key, read);
      if (!read) return false;
      states[i] = *state;
      if (state->lockedUntil > now) {
        result = GuessTicket::Result::Locked;
        // With both keys locked, the longer wait is reported, as the claim stays refused until
        // both have ended.
        ticket.retryAfter = std::max(ticket.retryAfter, state->lockedUntil - now);
      }
    }
    if (result == GuessTicket::Result::Locked) return true;
    // The guess counts before it is checked: a lock reached here holds every later claim.
    ticket.triesLeft = INT32_MAX;
    for (size_t i = 0; i < 2; ++i) {
      const auto [scope, key] = ClaimerKeys(claimer)[i];
      const FailureRule& rule = RuleOf(scope, rules);
      AttemptState& state = states[i];
      const bool lockOver = state.lockedUntil != 0 && state.lockedUntil <= now;
      // With a 900-second window opened at 1000, a failure at 1899 adds to the old count and one
      // at 1900 starts again at 1. An expired lock also resets the count; with a lock shorter than
      // the window, the old count would otherwise lock the claimer again at the first new try.
      if (lockOver || now - state.windowStart >= rule.windowSeconds) state = AttemptState{0, now, 0};
      ++state.failures;
      // With a limit of 5, the fifth failure at 1100 sets the lock until 2000, yet this guess
      // itself is still checked; the lock refuses the ones after it.
      if (state.failures >= rule.maxFailures) state.lockedUntil = now + rule.lockSeconds;
      // The tighter rule decides: 3 of 5 for the account and 19 of 20 for the address leave min(2,
      // 1) = 1.
      ticket.triesLeft = std::min(ticket.triesLeft, std::max(0, rule.maxFailures - state.failures));
      if (!WriteAttempts(scope, *key, state)) return false;
    }
    Query account(db_, "SELECT 1 FROM accounts WHERE player_id = ?");
    const int rc = account.Bind(target).Step();
    if (rc == SQLITE_DONE) {
      result = GuessTicket::Result::NoAccount;
      return true;
    }
    if (rc != SQLITE_ROW) return false;
    bool read = false;
    ticket.slot = ReadSlot(target, read);
    if (!read) return false;
    if (!ticket.slot || ticket.slot->state != SlotState::Waiting) return true;
    BackupSlot& slot = *ticket.slot;
    if (slot.guesses >= rules.maxGuessesPerBackup) {
      // Left over from a run that stopped between a wrong guess and its withdrawal.
      slot.state = SlotState::Withdrawn;
      slot.guessedOut = true;
      slot.payload.clear();
      return Query(db_, "UPDATE backup_slots SET state = 1, guessed_out = 1, payload = '' WHERE player_id = ?")
                 .Bind(target)
                 .Done() &&
             SetFlag(target, "dc_waitingBackUp", "false");
    }
    // The copy in the ticket follows the stored count and so includes this guess: from 19,999 both
    // become 20,000, and a further claim takes the branch above.
    ++slot.guesses;
    return Query(db_, "UPDATE backup_slots SET guesses = guesses + 1 WHERE player_id = ?").Bind(target).Done();
  });
  // A fresh ticket, with result Failed, drops whatever the body had filled in before the rollback,
  // the slot included.
  if (!ok) return GuessTicket{};
  ticket.result = result;
  return ticket;
}

bool BackupSqliteStore::RefundGuess(const std::string& target, int64_t saved, const Claimer& claimer,
                                    const ClaimRules& rules) {
  std::lock_guard lock(mutex_);
  return InTransaction("refund a claim", [&] {
    for (const auto& [scope, key] : ClaimerKeys(claimer)) {
      bool read = false;
      std::optional<AttemptState> state = ReadAttempts(scope, *key, read);
      if (!read) return false;
      // Stops at zero, as the stored count may have been reset or refunded since the guess was
      // reserved.
      state->failures = std::max(0, state->failures - 1);
      // A granted guess found the claimer unlocked: any lock now is the one it set.
      if (state->failures < RuleOf(scope, rules).maxFailures) state->lockedUntil = 0;
      if (!WriteAttempts(scope, *key, *state)) return false;
    }
    // The save time keeps the refund off a newer backup that started its own count. No matching
    // row is fine: the claimer's refund still commits.
    return Query(db_, "UPDATE backup_slots SET guesses = guesses - 1 WHERE player_id = ? AND saved = ? AND guesses > 0")
        .Bind(target)
        .Bind(saved)
        .Done();
  });
}

// None means the store failed, false that the backup is below its bound, no longer waiting or
// already replaced. Of several wrong guesses arriving together, only the first to meet the
// condition gets true.
std::optional<bool> BackupSqliteStore::WithdrawIfGuessedOut(const std::string& target, int64_t saved,
                                                           const ClaimRules& rules) {
  std::lock_guard lock(mutex_);
  bool withdrawn = false;
  const bool ok = InTransaction("withdraw a guessed-at backup", [&] {
    Query q(db_,
            "UPDATE backup_slots SET state = 1, guessed_out = 1, payload = '' "
            "WHERE player_id = ? AND saved = ? AND state = 0 AND guesses >= ?");
    if (!q.Bind(target).Bind(saved).Bind(static_cast<int64_t>(rules.maxGuessesPerBackup)).Done()) return false;
    withdrawn = sqlite3_changes(db_) == 1;
    // The flag is touched only when this call withdrew the backup; otherwise it may describe a
    // newer one that is still waiting.
    return !withdrawn || SetFlag(target, "dc_waitingBackUp", "false");
  });
  if (!ok) return std::nullopt;
  return withdrawn;
}

std::optional<int> BackupSqliteStore::SealPlainPayloads(
    const std::function<std::string(const std::string& playerId, const std::string& payload)>& seal) {
  std::lock_guard lock(mutex_);
  int changed = 0;
  const bool ok = InTransaction("seal stored payloads", [&] {
    // Rows are collected first and updated after the SELECT is finalized, so the loop does not
    // change the table it is reading.
    std::vector<std::tuple<std::string, std::string, int64_t>> plain;
    {
      // Sealed payloads are blobs and erased ones are empty, so both are passed over and a second
      // run finds nothing left to do.
      Query q(db_, "SELECT player_id, payload, state FROM backup_slots WHERE typeof(payload) = 'text' AND payload != ''");
      int rc = SQLITE_ROW;
      while ((rc = q.Step()) == SQLITE_ROW) plain.emplace_back(q.Text(0), q.Text(1), q.Int(2));
      if (rc != SQLITE_DONE) return false;
    }
    for (const auto& [player, payload, state] : plain) {
      // Only a waiting backup can still be claimed. For the other states an empty blob is written,
      // which erases the payload and still satisfies NOT NULL.
      const std::string kept = state == 0 ? seal(player, payload) : std::string();
      if (!Query(db_, "UPDATE backup_slots SET payload = ? WHERE player_id = ?").BindBlob(kept).Bind(player).Done())
        return false;
      ++changed;
    }
    return true;
  });
  if (!ok) return std::nullopt;
  // The WAL still holds the pages as they were: fold it into the file and empty it.
  if (changed > 0) Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  return changed;
}

}  // namespace zt::server
