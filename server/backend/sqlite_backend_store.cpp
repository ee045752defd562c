/*
 * Keeps accounts, sessions, user data and versioned statistics in SQLite. Open restricts the file,
 * checks it, creates the tables and prepares the statements. The public calls then take the mutex,
 * bind values through a Use, step the statement and copy the columns out before the Use resets it.
 * Calls that change several rows run between Begin and Commit and roll back when a step fails. The
 * private helpers take no lock: they rely on the caller holding the mutex, or on Open running
 * before the store is shared.
 */
#include "server/backend/sqlite_backend_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string_view>

#include "engine/log.h"
#include "server/data/private_file.h"

namespace zt::server {

namespace {

// Runs at each start. IF NOT EXISTS leaves a present table as it is, so a column edited here does
// not reach a file that already has that table. The version in the key of statistics lets old
// seasons keep their rows: the queries for current values pass over them once the version moves
// on.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  player_id TEXT PRIMARY KEY,
  custom_id_hash BLOB NOT NULL UNIQUE,
  created INTEGER NOT NULL,
  last_login INTEGER,
  display_name TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash BLOB PRIMARY KEY,
  player_id TEXT NOT NULL,
  expires INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_expires ON sessions(expires);
CREATE TABLE IF NOT EXISTS user_data (
  player_id TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  public INTEGER NOT NULL,
  PRIMARY KEY (player_id, key)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistic_versions (
  name TEXT PRIMARY KEY,
  version INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS meta (
  name TEXT PRIMARY KEY,
  value BLOB NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistics (
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  version INTEGER NOT NULL,
  value INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY (player_id, name, version)
) WITHOUT ROWID;
)sql";

// One prepared statement, reset after each use so it never holds a read open.
class Stmt {
 public:
  Stmt() = default;
  // A copy would finalize the same handle twice.
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(s_); }
  bool Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) == SQLITE_OK; }
  sqlite3_stmt* get() { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Binds in order, runs and resets when it goes out of scope.
class Use {
 public:
  explicit Use(Stmt& stmt) : s_(stmt.get()) {}
  // Until it is reset, a statement that returned a row can keep its transaction open. A reset
  // keeps the bound values, so they are cleared separately and cannot leak into the next use.
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  // Parameters count from 1, hence ++n_ before use. SQLITE_TRANSIENT makes SQLite copy the bytes,
  // so the argument may be a temporary. After one failed bind ok_ stays false, later binds are
  // skipped and Step reports SQLITE_ERROR without running the statement, so callers need to check
  // the step alone.
  Use& Text(const std::string& v) {
    ok_ = ok_ && sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Use& Blob(const std::string& v) {
    ok_ = ok_ && sqlite3_bind_blob(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Use& Int(int64_t v) {
    ok_ = ok_ && sqlite3_bind_int64(s_, ++n_, v) == SQLITE_OK;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return ok_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  // For statements that return no rows; a row counts as failure here.
  bool Done() { return Step() == SQLITE_DONE; }
  // Columns count from 0, unlike parameters. The text is fetched before its length because
  // fetching may convert the value, and the length must be that of the converted form. NULL
  // becomes an empty string, so use ColumnNull where the two differ.
  std::string ColumnText(int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, i))) : std::string();
  }
  int64_t ColumnInt(int i) { return sqlite3_column_int64(s_, i); }
  bool ColumnNull(int i) { return sqlite3_column_type(s_, i) == SQLITE_NULL; }

 private:
  sqlite3_stmt* s_;
  int n_ = 0;
  bool ok_ = true;
};

}  // namespace

struct SqliteBackendStore::Statements {
  Stmt begin, commit, rollback;
  Stmt findByCustomId, insertAccount, touchLogin, insertSession;
  Stmt sessionPlayer, deleteSession, pruneSessions;
  Stmt findAccount, setDisplayName, setAvatar;
  Stmt readAllData, readPublicData, countKeys, upsertData, deleteData;
  Stmt writeStatistic, readStatistics, bumpVersion, statisticVersion, allCurrentStatistics;
  Stmt countAccounts, readMeta, writeMeta;
};

std::unique_ptr<SqliteBackendStore> SqliteBackendStore::Open(const std::filesystem::path& file, engine::Log& log) {
  // Private player data: only the server's user may read the file (SQLite gives its -wal and
  // -shm files the same mode).
  if (!MakePrivateDataFile(file)) {
    log.Error("backend: cannot create " + file.string() + " for this user alone");
    return nullptr;
  }
  sqlite3* db = nullptr;
  // One connection shared by many threads under our own mutex: no SQLite-level mutex needed.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // A failed open can still leave a handle, which carries the message and must be closed; closing
  // null does nothing.
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    log.Error("backend: cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_close(db);
    return nullptr;
  }
  // From here the store owns db, so the early returns below close it through the destructor.
  std::unique_ptr<SqliteBackendStore> store(new SqliteBackendStore(db, log));
  // A lock held by another connection is waited for up to 5000 ms before a call fails as busy.
  sqlite3_busy_timeout(db, 5000);
  std::string damage;
  // A sound file yields the single row "ok"; otherwise up to five rows each describe a problem,
  // and the callback joins them with "; ". The check can also fail without giving a row, so both
  // its return code and the text are tested.
  const int checked = sqlite3_exec(
      db, "PRAGMA quick_check(5)",
      [](void* out, int, char** values, char**) {
        std::string& text = *static_cast<std::string*>(out);
        if (values[0] && std::string_view(values[0]) != "ok") text += (text.empty() ? "" : "; ") + std::string(values[0]);
        return 0;
      },
      &damage, nullptr);
  if (checked != SQLITE_OK || !damage.empty()) {
    log.Error("backend: " + file.string() + " fails its integrity check (" +
              (damage.empty() ? std::string(sqlite3_errmsg(db)) : damage) +
              "): restore it from a backup taken with its backend.key; the server does not start on a damaged store");
    return nullptr;
  }
  // WAL with NORMAL sync: a crash loses at most the last commits, never the file's integrity.
  if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec("PRAGMA synchronous=NORMAL") ||
      !store->Exec("PRAGMA foreign_keys=ON") || !store->Exec(kSchema) || !store->Prepare()) {
    // The chain above stops at the first failure and its order matters: SQLite resolves table
    // names when it compiles a statement, so the schema must be in place before Prepare.
    return nullptr;
  }
  return store;
}

SqliteBackendStore::SqliteBackendStore(sqlite3* db, engine::Log& log)
    : db_(db), log_(log), st_(std::make_unique<Statements>()) {}

SqliteBackendStore::~SqliteBackendStore() {
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  st_.reset();
  sqlite3_close(db_);
}

bool SqliteBackendStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  log_.Error(std::string("backend: store: ") + (error ? error : "error"));
  // SQLite allocated the message, so SQLite's own function must free it.
  sqlite3_free(error);
  return false;
}

bool SqliteBackendStore::Prepare() {
  Statements& s = *st_;
  // A statement added to Statements needs a row here, or its handle stays null and its uses fail.
  // The ? marks must match the order of the Use calls. writeStatistic numbers its parameters
  // because the name appears twice yet is bound once. A statistic without a row in
  // statistic_versions counts as version 0, and each query that looks up a version must keep that
  // default.
  const std::pair<Stmt*, const char*> all[] = {
      {&s.begin, "BEGIN IMMEDIATE"},
      {&s.commit, "COMMIT"},
      {&s.rollback, "ROLLBACK"},
      {&s.findByCustomId, "SELECT player_id, last_login FROM accounts WHERE custom_id_hash = ?"},
      {&s.insertAccount, "INSERT INTO accounts (player_id, custom_id_hash, created, last_login) VALUES (?, ?, ?, ?)"},
      {&s.touchLogin, "UPDATE accounts SET last_login = ? WHERE player_id = ?"},
      {&s.insertSession, "INSERT INTO sessions (token_hash, player_id, expires) VALUES (?, ?, ?)"},
      {&s.sessionPlayer, "SELECT player_id FROM sessions WHERE token_hash = ? AND expires > ?"},
      {&s.deleteSession, "DELETE FROM sessions WHERE token_hash = ?"},
      {&s.pruneSessions, "DELETE FROM sessions WHERE expires <= ?"},
      {&s.findAccount, "SELECT created, last_login, display_name, avatar_url FROM accounts WHERE player_id = ?"},
      {&s.setDisplayName, "UPDATE accounts SET display_name = ? WHERE player_id = ?"},
      {&s.setAvatar, "UPDATE accounts SET avatar_url = ? WHERE player_id = ?"},
      {&s.readAllData, "SELECT key, value, public FROM user_data WHERE player_id = ? ORDER BY key"},
      {&s.readPublicData, "SELECT key, value, public FROM user_data WHERE player_id = ? AND public = 1 ORDER BY key"},
      {&s.countKeys, "SELECT count(*) FROM user_data WHERE player_id = ?"},
      {&s.upsertData,
       "INSERT INTO user_data (player_id, key, value, public) VALUES (?, ?, ?, ?) "
       "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, public = excluded.public"},
      {&s.deleteData, "DELETE FROM user_data WHERE player_id = ? AND key = ?"},
      {&s.writeStatistic,
       "INSERT INTO statistics (player_id, name, version, value, updated) "
       "VALUES (?1, ?2, coalesce((SELECT version FROM statistic_versions WHERE name = ?2), 0), ?3, ?4) "
       "ON CONFLICT (player_id, name, version) DO UPDATE SET value = excluded.value, updated = excluded.updated"},
      {&s.readStatistics,
       "SELECT s.name, s.value, s.version FROM statistics s "
       "WHERE s.player_id = ? AND s.version = coalesce((SELECT v.version FROM statistic_versions v "
       "WHERE v.name = s.name), 0) ORDER BY s.name"},
      {&s.bumpVersion,
       "INSERT INTO statistic_versions (name, version) VALUES (?, 1) "
       "ON CONFLICT (name) DO UPDATE SET version = version + 1 RETURNING version"},
      {&s.statisticVersion, "SELECT coalesce((SELECT version FROM statistic_versions WHERE name = ?), 0)"},
      {&s.countAccounts, "SELECT count(*) FROM accounts"},
      {&s.readMeta, "SELECT value FROM meta WHERE name = ?"},
      {&s.writeMeta,
       "INSERT INTO meta (name, value) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET value = excluded.value"},
      {&s.allCurrentStatistics,
       "SELECT s.player_id, s.name, s.value, s.version, s.updated FROM statistics s "
       "WHERE s.version = coalesce((SELECT v.version FROM statistic_versions v WHERE v.name = s.name), 0)"},
  };
  for (const auto& [stmt, sql] : all) {
    if (!stmt->Prepare(db_, sql)) {
      log_.Error(std::string("backend: store: cannot prepare: ") + sqlite3_errmsg(db_));
      return false;
    }
  }
  return true;
}

// The message belongs to the connection's latest failure, so call this before Rollback or another
// statement replaces it.
void SqliteBackendStore::Fail(const char* what) {
  log_.Error(std::string("backend: store: ") + what + ": " + sqlite3_errmsg(db_));
}

// BEGIN IMMEDIATE takes the write lock at once. A transaction that began by reading could be
// refused as busy later, when it first tries to write.
bool SqliteBackendStore::Begin() {
  if (Use(st_->begin).Done()) return true;
  Fail("begin");
  return false;
}

bool SqliteBackendStore::Commit() {
  if (Use(st_->commit).Done()) return true;
  Fail("commit");
  // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
  Rollback();
  return false;
}

void SqliteBackendStore::Rollback() {
  // Some errors, such as a full disk, make SQLite roll back by itself. Autocommit is 0 only while
  // a transaction is open, so this avoids a second ROLLBACK that would fail.
  if (sqlite3_get_autocommit(db_) == 0) Use(st_->rollback).Done();
}

// Finds the account by its hash, or creates it if the request allows, then adds the session, all
// in one transaction: a failure at the session also undoes the new account or the changed login
// time.
LoginOutcome SqliteBackendStore::Login(const LoginRequest& r) {
  std::lock_guard lock(mutex_);
  LoginOutcome out;
  if (!Begin()) return out;
  const auto fail = [&](const char* what) {
    Fail(what);
    Rollback();
    out.result = LoginOutcome::Result::Failed;
    return out;
  };
  {
    // The block ends the lookup's read before the writes and the commit.
    Use find(st_->findByCustomId);
    const int rc = find.Blob(r.customIdHash).Step();
    if (rc == SQLITE_ROW) {
      out.playerId = find.ColumnText(0);
      // Read before touchLogin overwrites it; it stays unset when the column is NULL.
      if (!find.ColumnNull(1)) out.previousLogin = find.ColumnInt(1);
    } else if (rc != SQLITE_DONE) {
      return fail("find account");
    }
  }
  if (out.playerId.empty()) {
    if (!r.create) {
      Rollback();
      out.result = LoginOutcome::Result::NotFound;
      return out;
    }
    Use insert(st_->insertAccount);
    const int rc = insert.Text(r.newPlayerId).Blob(r.customIdHash).Int(r.now).Int(r.now).Step();
    // The lookup found no such hash and the write lock has been held since, so the conflict is on
    // player_id. It gets its own result, not logged as a failure, so that the caller can tell it
    // from a store error.
    if (rc == SQLITE_CONSTRAINT) {
      Rollback();
      out.result = LoginOutcome::Result::PlayerIdTaken;
      return out;
    }
    if (rc != SQLITE_DONE) return fail("create account");
    out.playerId = r.newPlayerId;
    out.created = true;
  } else if (!Use(st_->touchLogin).Int(r.now).Text(out.playerId).Done()) {
    return fail("record login");
  }
  if (!Use(st_->insertSession).Blob(r.sessionHash).Text(out.playerId).Int(r.sessionExpires).Done())
    return fail("open session");
  if (!Commit()) return out;
  out.result = LoginOutcome::Result::Ok;
  return out;
}

std::optional<int64_t> SqliteBackendStore::CountAccounts() {
  std::lock_guard lock(mutex_);
  Use q(st_->countAccounts);
  if (q.Step() != SQLITE_ROW) {
    Fail("count accounts");
    return std::nullopt;
  }
  return q.ColumnInt(0);
}

std::optional<std::string> SqliteBackendStore::Meta(const std::string& name, bool& ok) {
  std::lock_guard lock(mutex_);
  Use q(st_->readMeta);
  const int rc = q.Text(name).Step();
  // SQLITE_DONE means no such name: ok is true and the result is empty. Other codes than a row or
  // done set ok to false.
  ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  if (!ok) Fail("read bookkeeping");
  if (rc != SQLITE_ROW) return std::nullopt;
  return q.ColumnText(0);
}

bool SqliteBackendStore::SetMeta(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  if (Use(st_->writeMeta).Text(name).Blob(value).Done()) return true;
  Fail("write bookkeeping");
  return false;
}

// Counts accounts to show that reading works, then commits a write to show that writing does. The
// "health" row is overwritten each time, so probes do not grow the table. An empty string means
// both worked.
std::string SqliteBackendStore::Probe(int64_t now) {
  std::lock_guard lock(mutex_);
  const auto why = [&](const char* what) {
    // The reason is built before Rollback, which could replace the connection's message.
    const std::string reason = std::string("the store cannot be ") + what + ": " + sqlite3_errmsg(db_);
    Rollback();
    return reason;
  };
  {
    Use read(st_->countAccounts);
    if (read.Step() != SQLITE_ROW) return why("read");
  }
  if (!Use(st_->begin).Done()) return why("written");
  if (!Use(st_->writeMeta).Text("health").Blob(std::to_string(now)).Done()) return why("written");
  if (!Use(st_->commit).Done()) return why("written");
  return {};
}

// A session is valid while expires > now, the exact opposite of what PruneSessions deletes. With
// expires 1000 it is found at 999, while at 1000 it is refused and may be pruned. An unknown or
// expired session gives none without a log line.
std::optional<std::string> SqliteBackendStore::SessionPlayer(const SecretHash& sessionHash, int64_t now) {
  std::lock_guard lock(mutex_);
  Use q(st_->sessionPlayer);
  const int rc = q.Blob(sessionHash).Int(now).Step();
  if (rc == SQLITE_ROW) return q.ColumnText(0);
  if (rc != SQLITE_DONE) Fail("read session");
  return std::nullopt;
}

bool SqliteBackendStore::DeleteSession(const SecretHash& sessionHash) {
  std::lock_guard lock(mutex_);
  // Deleting a session that is not there also ends in SQLITE_DONE and returns true.
  if (Use(st_->deleteSession).Blob(sessionHash).Done()) return true;
  Fail("delete session");
  return false;
}

std::optional<int64_t> SqliteBackendStore::PruneSessions(int64_t now) {
  std::lock_guard lock(mutex_);
  if (!Use(st_->pruneSessions).Int(now).Done()) {
    Fail("prune sessions");
    return std::nullopt;
  }
  // The count is that of the connection's last change, so it must be read while the mutex is still
  // held.
  return sqlite3_changes64(db_);
}

std::optional<Account> SqliteBackendStore::FindAccount(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  Use q(st_->findAccount);
  const int rc = q.Text(playerId).Step();
  if (rc != SQLITE_ROW) {
    // An unknown player is a normal answer; only real errors are logged.
    if (rc != SQLITE_DONE) Fail("find account");
    return std::nullopt;
  }
  Account a;
  a.playerId = playerId;
  a.created = q.ColumnInt(0);
  if (!q.ColumnNull(1)) a.lastLogin = q.ColumnInt(1);
  a.displayName = q.ColumnText(2);
  a.avatarUrl = q.ColumnText(3);
  return a;
}

bool SqliteBackendStore::SetDisplayName(const std::string& playerId, const std::string& name) {
  std::lock_guard lock(mutex_);
  // SQLite counts the rows matched, even if the new value equals the old. Storing the same name
  // again therefore returns true, and an unknown player returns false without a log line.
  if (Use(st_->setDisplayName).Text(name).Text(playerId).Done()) return sqlite3_changes(db_) == 1;
  Fail("set display name");
  return false;
}

bool SqliteBackendStore::SetAvatarUrl(const std::string& playerId, const std::string& url) {
  std::lock_guard lock(mutex_);
  if (Use(st_->setAvatar).Text(url).Text(playerId).Done()) return sqlite3_changes(db_) == 1;
  Fail("set avatar");
  return false;
}

std::optional<std::vector<UserDataEntry>> SqliteBackendStore::ReadUserData(const std::string& playerId,
                                                                          bool publicOnly) {
  std::lock_guard lock(mutex_);
  Use q(publicOnly ? st_->readPublicData : st_->readAllData);
  q.Text(playerId);
  std::vector<UserDataEntry> entries;
  // Rows gathered before an error are dropped, so a caller never takes a partial list for the
  // whole.
  for (;;) {
    const int rc = q.Step();
    if (rc == SQLITE_DONE) return entries;
    if (rc != SQLITE_ROW) {
      Fail("read user data");
      return std::nullopt;
    }
    entries.push_back({q.ColumnText(0), q.ColumnText(1), q.ColumnInt(2) != 0});
  }
}

// Applies the changes first and counts the keys afterwards, all in one transaction, so the limit
// is judged on the final state. With maxKeys 10 and 10 keys stored, removing one and adding one
// passes, while adding one alone counts 11 and rolls everything back.
WriteResult SqliteBackendStore::WriteUserData(const std::string& playerId, const std::vector<UserDataChange>& changes,
                                             bool isPublic, size_t maxKeys) {
  std::lock_guard lock(mutex_);
  if (!Begin()) return WriteResult::Failed;
  for (const UserDataChange& c : changes) {
    // A change without a value deletes its key, and deleting an absent key is no error. An upsert
    // of an existing key also replaces its public flag.
    const bool ok = c.value ? Use(st_->upsertData).Text(playerId).Text(c.key).Text(*c.value).Int(isPublic ? 1 : 0).Done()
                            : Use(st_->deleteData).Text(playerId).Text(c.key).Done();
    if (!ok) {
      Fail("write user data");
      Rollback();
      return WriteResult::Failed;
    }
  }
  {
    Use count(st_->countKeys);
    if (count.Text(playerId).Step() != SQLITE_ROW) {
      Fail("count user data");
      Rollback();
      return WriteResult::Failed;
    }
    if (static_cast<uint64_t>(count.ColumnInt(0)) > maxKeys) {
      Rollback();
      return WriteResult::TooManyKeys;
    }
  }
  return Commit() ? WriteResult::Ok : WriteResult::Failed;
}

// The SQL looks up each statistic's current version itself, so callers pass none and a version in
// the values is ignored. All values are stored or none, and they share one time.
bool SqliteBackendStore::WriteStatistics(const std::string& playerId, const std::vector<StatisticValue>& values,
                                         int64_t now) {
  std::lock_guard lock(mutex_);
  if (!Begin()) return false;
  for (const StatisticValue& v : values) {
    if (!Use(st_->writeStatistic).Text(playerId).Text(v.name).Int(v.value).Int(now).Done()) {
      Fail("write statistics");
      Rollback();
      return false;
    }
  }
  return Commit();
}

std::optional<std::vector<StatisticValue>> SqliteBackendStore::ReadStatistics(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  Use q(st_->readStatistics);
  q.Text(playerId);
  std::vector<StatisticValue> values;
  for (;;) {
    const int rc = q.Step();
    if (rc == SQLITE_DONE) return values;
    if (rc != SQLITE_ROW) {
      Fail("read statistics");
      return std::nullopt;
    }
    // The version read here is the current one, since the query passes over rows of earlier
    // versions.
    values.push_back({q.ColumnText(0), static_cast<int32_t>(q.ColumnInt(1)), q.ColumnInt(2)});
  }
}

std::optional<int64_t> SqliteBackendStore::BumpStatisticVersion(const std::string& name) {
  std::lock_guard lock(mutex_);
  Use q(st_->bumpVersion);
  // RETURNING hands back the new version as a row, so success is SQLITE_ROW here. A statistic
  // never bumped counts as 0: the first bump gives 1, the next 2. The statistics rows themselves
  // are not touched.
  if (q.Text(name).Step() != SQLITE_ROW) {
    Fail("bump statistic version");
    return std::nullopt;
  }
  return q.ColumnInt(0);
}

std::optional<int64_t> SqliteBackendStore::StatisticVersion(const std::string& name) {
  std::lock_guard lock(mutex_);
  Use q(st_->statisticVersion);
  // The query yields a row even for an unknown name, with version 0, so anything else is an error.
  if (q.Text(name).Step() != SQLITE_ROW) {
    Fail("read statistic version");
    return std::nullopt;
  }
  return q.ColumnInt(0);
}

// The mutex is held for the whole scan, so other calls wait, and visit must not call back into the
// store: the mutex is not recursive. When this returns false, visit may already have received some
// of the rows.
bool SqliteBackendStore::ForEachCurrentStatistic(const StatisticVisitor& visit) {
  std::lock_guard lock(mutex_);
  Use q(st_->allCurrentStatistics);
  for (;;) {
    const int rc = q.Step();
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) {
      Fail("read every statistic");
      return false;
    }
    visit(q.ColumnText(0), {q.ColumnText(1), static_cast<int32_t>(q.ColumnInt(2)), q.ColumnInt(3)}, q.ColumnInt(4));
  }
}

}  // namespace zt::server
