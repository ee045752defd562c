/*
 * Keeps transfer slots and failed-attempt counts in SQLite over one connection. The public methods
 * take `mutex_` first and then use the private helpers, which rely on it being held and do not
 * lock again. Changes that read before they write, or that touch both a slot and the user's flags,
 * run inside InTransaction, so they take effect together or not at all. A slot moves from waiting
 * to withdrawn or claimed, and from claimed to completed; publishing sets it back to waiting from
 * any state.
 */
#include "server/backend/backup_sqlite_store.h"

#include <sqlite3.h>

#include <string_view>

#include "engine/log.h"

namespace zt::server {

namespace {

// The statements below write `state` as bare numbers that follow the order of SlotState: 0
// waiting, 1 withdrawn, 2 claimed, 3 completed. Reordering the enum would change the meaning of
// stored rows. IF NOT EXISTS lets the schema run at every opening.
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
  taken_markers TEXT NOT NULL DEFAULT ''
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
  // A failed prepare or bind leaves `ok_` false, which turns the later binds into no-ops and makes
  // Step report an error. Callers can therefore chain the calls and test just the end result.
  Query(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) == SQLITE_OK; }
  // Also ends a SELECT that stopped at its first row, which would otherwise keep its read open.
  // Finalizing null, as after a failed prepare, does nothing.
  ~Query() { sqlite3_finalize(s_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Values go to parameters 1, 2, 3 and so on in call order, so the chain must follow the SQL.
  // SQLITE_TRANSIENT makes SQLite copy the text, so it need not outlive the call.
  Query& Bind(std::string_view v) {
    ok_ = ok_ && sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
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
  // For statements that return no rows. An UPDATE that matches nothing is done as well, so this
  // does not prove that a row changed.
  bool Done() { return Step() == SQLITE_DONE; }
  std::string Text(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, i))) : std::string();
  }
  int64_t Int(int i) const { return sqlite3_column_int64(s_, i); }
  // SQLite reads NULL as 0 through the integer call, so the type is tested first to keep "no time"
  // apart from time 0.
  std::optional<int64_t> MaybeInt(int i) const {
    if (sqlite3_column_type(s_, i) == SQLITE_NULL) return std::nullopt;
    return Int(i);
  }

 private:
  sqlite3_stmt* s_ = nullptr;
  int n_ = 0;
  bool ok_ = false;
};

int64_t ScopeNumber(AttemptScope scope) { return scope == AttemptScope::Account ? 0 : 1; }

// Compares whole elements: "A1,B2" holds "B2" but not "B". The search takes "A1" from 0 to 2, then
// starts at 3, finds no comma and takes the rest up to 5. An empty item is refused first, since an
// empty list would otherwise match it.
bool ListHolds(std::string_view list, std::string_view item) {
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
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. NOMUTEX
  // leaves the serialising of this connection to `mutex_`.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    log.Error("backend: backups: cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    // SQLite can return a handle even when opening fails, and it must be closed; the message above
    // has to be read before that.
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<BackupSqliteStore> store(new BackupSqliteStore(db, log));
  // Waits up to 5 seconds for another connection's lock before a statement fails as busy. It is
  // set before the schema, which may need to write.
  sqlite3_busy_timeout(db, 5000);
  if (!store->Exec("PRAGMA synchronous=NORMAL") || !store->Exec(kSchema)) return nullptr;
  return store;
}

BackupSqliteStore::~BackupSqliteStore() { sqlite3_close(db_); }

bool BackupSqliteStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  log_.Error(std::string("backend: backups: ") + (error ? error : "error"));
  sqlite3_free(error);
  return false;
}

// The caller holds `mutex_`. BEGIN IMMEDIATE takes the write lock before the body reads, so no
// other connection can change a row between the body's read and its update. A body that returns
// true without writing just commits nothing.
template <class Body>
bool BackupSqliteStore::InTransaction(const char* what, Body&& body) {
  if (!Exec("BEGIN IMMEDIATE")) return false;
  if (body() && Exec("COMMIT")) return true;
  log_.Error(std::string("backend: backups: ") + what + " failed: " + sqlite3_errmsg(db_));
  // Some errors make SQLite roll back by itself; autocommit is then on again and a ROLLBACK would
  // only fail. A failed COMMIT can leave the transaction open, and this ends it.
  if (sqlite3_get_autocommit(db_) == 0) Exec("ROLLBACK");
  return false;
}

std::optional<BackupSlot> BackupSqliteStore::ReadSlot(const std::string& playerId, bool& ok) {
  Query q(db_,
          "SELECT payload, password_hash, marker, saved, state, claimed, last_taken, taken_markers "
          "FROM backup_slots WHERE player_id = ?");
  const int rc = q.Bind(playerId).Step();
  // A missing row is a successful read with no slot; `ok` is what tells it from a failure.
  ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  if (rc != SQLITE_ROW) return std::nullopt;
  BackupSlot slot;
  slot.payload = q.Text(0);
  slot.passwordHash = q.Text(1);
  slot.marker = q.Text(2);
  slot.saved = q.Int(3);
  const int64_t state = q.Int(4);
  // An unknown number reads as withdrawn, a state that can be neither claimed nor completed.
  slot.state = state >= 0 && state <= 3 ? static_cast<SlotState>(state) : SlotState::Withdrawn;
  slot.claimed = q.MaybeInt(5);
  slot.lastTakenOver = q.MaybeInt(6);
  slot.takenMarkers = q.Text(7);
  return slot;
}

// The upsert needs a unique key on (player_id, key) in user_data. Its callers run it inside their
// transaction, so a flag that cannot be written undoes the slot change too.
bool BackupSqliteStore::SetFlag(const std::string& playerId, const char* key, const std::string& value) {
  return Query(db_,
               "INSERT INTO user_data (player_id, key, value, public) VALUES (?, ?, ?, 1) "
               "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, public = 1")
      .Bind(playerId)
      .Bind(key)
      .Bind(value)
      .Done();
}

bool BackupSqliteStore::Publish(const std::string& playerId, const BackupSlot& backup, const std::string& savedText) {
  std::lock_guard lock(mutex_);
  return InTransaction("publish", [&] {
    // The update leaves out last_taken and taken_markers on purpose: the 30-day rule and Settle
    // need them after a new backup replaces the old one.
    return Query(db_,
                 "INSERT INTO backup_slots (player_id, payload, password_hash, marker, saved, state, claimed) "
                 "VALUES (?, ?, ?, ?, ?, 0, NULL) ON CONFLICT (player_id) DO UPDATE SET "
                 "payload = excluded.payload, password_hash = excluded.password_hash, marker = excluded.marker, "
                 "saved = excluded.saved, state = 0, claimed = NULL")
               .Bind(playerId)
               .Bind(backup.payload)
               .Bind(backup.passwordHash)
               .Bind(backup.marker)
               .Bind(backup.saved)
               .Done() &&
           SetFlag(playerId, "dc_waitingBackUp", "true") && SetFlag(playerId, "dc_savedatatime", savedText);
  });
}

SlotLookup BackupSqliteStore::Find(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  SlotLookup out;
  out.slot = ReadSlot(playerId, out.ok);
  if (!out.ok) log_.Error(std::string("backend: backups: read failed: ") + sqlite3_errmsg(db_));
  return out;
}

ClaimSwap BackupSqliteStore::Claim(const std::string& playerId, int64_t saved, int64_t now) {
  std::lock_guard lock(mutex_);
  bool taken = false;
  const bool ok = InTransaction("claim", [&] {
    Query q(db_,
            "UPDATE backup_slots SET state = 2, claimed = ?1, last_taken = ?1 "
            "WHERE player_id = ?2 AND state = 0 AND saved = ?3");
    if (!q.Bind(now).Bind(playerId).Bind(saved).Done()) return false;
    // The WHERE clause makes this a compare-and-swap: of two claims for the same backup, the
    // second finds state 2, changes 0 rows and gets NoLongerWaiting.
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
    if (!slot || slot->state == SlotState::Waiting || slot->state == SlotState::Withdrawn) return true;
    // A repeated report ends here, so the marker is not added to the list twice and the end time
    // stays as first written.
    if (slot->state == SlotState::Completed) {
      result = CompleteResult::AlreadyCompleted;
      return true;
    }
    const std::string markers = slot->takenMarkers.empty() ? slot->marker : slot->takenMarkers + "," + slot->marker;
    // Set ahead of the writes; if one of them fails, the transaction is rolled back and Failed is
    // returned instead.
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
    // Tested before the waiting state, so a device whose earlier backup was taken learns of it
    // even while a newer one waits, and that newer one stays. Completed markers are in the list; a
    // claimed one joins it only on completion, hence the second test.
    const bool taken = ListHolds(slot->takenMarkers, marker) ||
                       (slot->state == SlotState::Claimed && !marker.empty() && slot->marker == marker);
    if (taken) {
      result = SettleResult::TakenOver;
      return true;
    }
    if (slot->state != SlotState::Waiting) return true;
    result = SettleResult::Withdrawn;
    return Query(db_, "UPDATE backup_slots SET state = 1 WHERE player_id = ?").Bind(playerId).Done() &&
           SetFlag(playerId, "dc_waitingBackUp", "false");
  });
  return ok ? result : SettleResult::Failed;
}

std::optional<AttemptState> BackupSqliteStore::ReadAttempts(AttemptScope scope, const std::string& key, bool& ok) {
  Query q(db_, "SELECT failures, window_start, locked_until FROM backup_attempts WHERE scope = ? AND key = ?");
  const int rc = q.Bind(ScopeNumber(scope)).Bind(key).Step();
  ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  // A key without a row gets a zeroed state, so none is left to mean a failed read.
  if (rc != SQLITE_ROW) return ok ? std::optional<AttemptState>(AttemptState{}) : std::nullopt;
  return AttemptState{static_cast<int>(q.Int(0)), q.Int(1), q.Int(2)};
}

std::optional<AttemptState> BackupSqliteStore::Attempts(AttemptScope scope, const std::string& key) {
  std::lock_guard lock(mutex_);
  bool ok = false;
  auto state = ReadAttempts(scope, key, ok);
  if (!ok) log_.Error(std::string("backend: backups: attempts read failed: ") + sqlite3_errmsg(db_));
  return state;
}

std::optional<AttemptState> BackupSqliteStore::RecordFailure(AttemptScope scope, const std::string& key, int64_t now,
                                                             const FailureRule& rule) {
  std::lock_guard lock(mutex_);
  AttemptState state;
  const bool ok = InTransaction("count a failed claim", [&] {
    bool read = false;
    const std::optional<AttemptState> before = ReadAttempts(scope, key, read);
    if (!read) return false;
    state = *before;
    // A lock that ran out, or a quiet window, starts the count again.
    const bool lockOver = state.lockedUntil != 0 && state.lockedUntil <= now;
    // The window runs from its first failure. With 5 tries and 900 seconds for both window and
    // lock, failures at 1000, 1010, 1020, 1030 and 1040 lock the key until 1940; a failure at 1940
    // starts again with a count of 1. A key without a row has window start 0, so its first failure
    // opens a window at `now`.
    if (lockOver || now - state.windowStart >= rule.windowSeconds) state = AttemptState{0, now, 0};
    ++state.failures;
    if (state.failures >= rule.maxFailures) state.lockedUntil = now + rule.lockSeconds;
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
  });
  if (!ok) return std::nullopt;
  return state;
}

bool BackupSqliteStore::ClearAttempts(AttemptScope scope, const std::string& key) {
  std::lock_guard lock(mutex_);
  // Deleting a row that does not exist succeeds too. A single statement is its own transaction, so
  // none is opened here.
  return Query(db_, "DELETE FROM backup_attempts WHERE scope = ? AND key = ?").Bind(ScopeNumber(scope)).Bind(key).Done();
}

}  // namespace zt::server
