/*
 * Runs bound SQL over one owned SQLite connection and keeps key/type/value rows on it.
 * Database::Open makes the connection and applies the schema; a Statement made from the Database
 * borrows a prepared statement from its cache, is bound and stepped, and gives it back reset.
 * Errors are gathered instead of thrown: a failed prepare, bind or step sets failed_, later steps
 * do nothing, and the table methods look at the flag at the end. Those methods also take a null
 * Database and answer as absent or false, so a store whose file did not open can still call them.
 * Plain values pass through EncodePlain on the way in and DecodePlain on the way out.
 */
#include "platform/stores/sqlite/sqlite_db.h"

#include <limits>
#include <system_error>

#include "engine/log.h"

namespace zt::platform::sqlite {

namespace fs = std::filesystem;

Statement::Statement(sqlite3* db, std::string_view sql) { Prepare(db, sql); }

// Cached() gives nullptr while the same SQL is in use further up the call stack, or when it cannot
// be prepared. Both cases fall back to a private statement, and in the second Prepare fails again
// and records it in failed_.
Statement::Statement(Database& db, std::string_view sql) : stmt_(db.Cached(sql)), cached_(stmt_ != nullptr) {
  if (!cached_) Prepare(db.handle(), sql);
}

void Statement::Prepare(sqlite3* db, std::string_view sql) {
  if (!db || sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    failed_ = true;
  }
}

Statement::~Statement() {
  if (!cached_) {
    sqlite3_finalize(stmt_);
    return;
  }
  // A statement left on a row stays busy, so Cached() would refuse it from then on, and it would
  // hold its read transaction open. Reset keeps the bound values, so they are cleared separately,
  // or the next user could run with old ones.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Statement& Statement::Bind(int index, int64_t value) {
  // A failed bind leaves the parameter NULL. Recording it makes Step() refuse to run, so no row is
  // written or searched for with a NULL in place of the value.
  if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  if (stmt_ && sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT: SQLite copies, so the view may die before Step().
  if (stmt_ && sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    failed_ = true;
  return *this;
}

Statement& Statement::BindBlob(int index, const std::vector<unsigned char>& bytes) {
  static constexpr unsigned char kEmpty = 0;  // a zero-length blob, not NULL
  // data() of an empty vector may be null, and SQLite binds a null pointer as NULL whatever the
  // length.
  const void* data = bytes.empty() ? &kEmpty : bytes.data();
  if (stmt_ && sqlite3_bind_blob64(stmt_, index, data, bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) failed_ = true;
  return *this;
}

bool Statement::Step() {
  if (!stmt_ || failed_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Both the end of the rows and an error return false, so a caller that loops over Step() must
  // ask failed() afterwards to know whether it saw them all.
  if (rc != SQLITE_DONE) failed_ = true;
  return false;
}

std::string Statement::ColumnText(int column) const {
  // The text call must come before sqlite3_column_bytes: it may convert the value, and the length
  // then refers to the converted form. Using that length keeps embedded NUL characters.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::vector<unsigned char> Statement::ColumnBlob(int column) const {
  // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both come back as
  // an empty vector.
  const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
  const auto n = static_cast<size_t>(sqlite3_column_bytes(stmt_, column));
  return p ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>();
}

namespace {

// Runs the connection setup; returns the SQLite result code of the first failure.
int Setup(sqlite3* db, std::string_view schema, Durability durability) {
  sqlite3_busy_timeout(db, 2000);  // the store tool may hold the file for a moment
  const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") +
                            (durability == Durability::Full ? "FULL;" : "NORMAL;") + std::string(schema);
  return sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
}

bool IsDamaged(int rc) {
  // Extended result codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff
  // is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void MoveAside(const fs::path& file) {
  std::error_code ec;
  fs::rename(file, fs::path(file.string() + ".corrupt"), ec);
  // The write-ahead log and its shared memory belong to the old file and must not be left beside
  // the new one. Errors go to ec and are dropped; if the rename failed, the second attempt in Open
  // meets the same file and gives up.
  for (const char* side : {"-wal", "-shm"}) fs::remove(fs::path(file.string() + side), ec);
}

}  // namespace

std::unique_ptr<Database> Database::Open(const fs::path& file, std::string_view schema, Durability durability,
                                         bool create, engine::Log& log) {
  // The second attempt happens only after a damaged file was moved aside. Damage found again ends
  // in nullptr instead of another round.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::error_code ec;
    if (!create && !fs::exists(file, ec)) return nullptr;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK) rc = Setup(db, schema, durability);
    if (rc == SQLITE_OK) return std::unique_ptr<Database>(new Database(db, file));

    // The message lives in the connection, so it is copied before the close. A failed open usually
    // still hands back a handle, which has to be closed too.
    const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    if (attempt == 0 && IsDamaged(rc)) {
      log.Error("stores: " + file.string() + " is damaged (" + why + "); moved aside to .corrupt, starting empty");
      MoveAside(file);
      continue;
    }
    log.Error("stores: cannot open " + file.string() + " (" + why + "); the store reads as empty");
    return nullptr;
  }
  return nullptr;
}

Database::~Database() {
  // sqlite3_close refuses to close a connection with unfinalised statements, so the cache goes
  // first. For the same reason a Statement must not outlive its Database.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

sqlite3_stmt* Database::Cached(std::string_view sql) {
  auto it = cache_.find(std::string(sql));
  // Busy means stepped but neither finished nor reset. Sharing such a statement would move the
  // other user's cursor, so the caller has to prepare its own.
  if (it != cache_.end()) return sqlite3_stmt_busy(it->second) ? nullptr : it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  cache_.emplace(std::string(sql), stmt);
  return stmt;
}

bool Database::Checkpoint() {
  // FULL waits, within the busy timeout set in Setup, for writers and for readers of older
  // snapshots. If they do not finish in time the result is SQLITE_BUSY and the answer is false.
  return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) == SQLITE_OK;
}

Transaction::Transaction(Database* db) : db_(db) {
  // SQLite does not nest transactions, so this fails, and begun_ stays false, when one is already
  // open on the connection. A null database gives the same result.
  begun_ = db_ && sqlite3_exec(db_->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

Transaction::~Transaction() {
  if (begun_) sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::Commit() {
  if (!begun_) return false;
  // After a failed COMMIT begun_ stays true, so the destructor still rolls back and the connection
  // is free for the next transaction.
  if (sqlite3_exec(db_->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  begun_ = false;
  return true;
}

KeyValueTable::KeyValueTable(std::string_view table, std::string_view storeName, engine::Log& log)
    : table_(table), storeName_(storeName), log_(log) {}

// The value column has no declared type, so SQLite keeps the storage class that was bound. ReadRow
// and DecodePlain depend on this: the string "15" comes back as text, not as a number.
std::string KeyValueTable::Schema() const {
  return "CREATE TABLE IF NOT EXISTS " + table_ +
         " (key TEXT PRIMARY KEY NOT NULL COLLATE BINARY, type TEXT NOT NULL, value) WITHOUT ROWID;";
}

// The columns must be selected in the order key, type, value. The storage class found in the row,
// not the type name, picks the variant's alternative.
Row KeyValueTable::ReadRow(const Statement& st) {
  Row row{st.ColumnText(0), st.ColumnText(1), std::vector<unsigned char>()};
  switch (st.ColumnType(2)) {
    case SQLITE_INTEGER: row.value = st.ColumnInt(2); break;
    case SQLITE_FLOAT: row.value = st.ColumnDouble(2); break;
    case SQLITE_TEXT: row.value = st.ColumnText(2); break;
    case SQLITE_BLOB: row.value = st.ColumnBlob(2); break;
    default: break;  // NULL: an empty blob, which no store accepts as a value
  }
  return row;
}

std::optional<Row> KeyValueTable::Find(Database* db, std::string_view key) const {
  if (!db) return std::nullopt;
  Statement st(*db, "SELECT key, type, value FROM " + table_ + " WHERE key = ?1");
  st.Bind(1, key);
  if (st.Step()) return ReadRow(st);
  if (st.failed()) log_.Error(storeName_ + ": cannot read \"" + std::string(key) + "\": " + db->lastError());
  return std::nullopt;
}

bool KeyValueTable::Has(Database* db, std::string_view key) const {
  if (!db) return false;
  Statement st(*db, "SELECT 1 FROM " + table_ + " WHERE key = ?1");
  st.Bind(1, key);
  return st.Step();
}

// An unreadable table looks like an empty one here; callers for whom that matters use ReadAll.
std::vector<Row> KeyValueTable::All(Database* db) const { return ReadAll(db).value_or(std::vector<Row>()); }

std::optional<std::vector<Row>> KeyValueTable::ReadAll(Database* db) const {
  if (!db) return std::nullopt;
  std::vector<Row> rows;
  Statement st(db->handle(), "SELECT key, type, value FROM " + table_ + " ORDER BY key");
  while (st.Step()) rows.push_back(ReadRow(st));
  // An error midway discards the rows read so far, so a partial list is not taken for the whole
  // table.
  if (st.failed()) {
    log_.Error(storeName_ + ": cannot list keys: " + db->lastError());
    return std::nullopt;
  }
  return rows;
}

bool KeyValueTable::Put(Database* db, std::string_view key, std::string_view type, const SqlValue& value) {
  if (!db) {
    log_.Error(storeName_ + ": \"" + std::string(key) + "\" not written: the store is unavailable");
    return false;
  }
  Statement st(*db, "INSERT INTO " + table_ +
                                 " (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET"
                                 " type = excluded.type, value = excluded.value");
  st.Bind(1, key).Bind(2, type);
  std::visit(
      [&st](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // Blobs and strings need their own branches to reach the right binding; integers and
        // doubles match their Bind overloads exactly.
        if constexpr (std::is_same_v<T, std::vector<unsigned char>>) st.BindBlob(3, v);
        else if constexpr (std::is_same_v<T, std::string>) st.Bind(3, std::string_view(v));
        else st.Bind(3, v);
      },
      value);
  st.Step();
  if (st.failed()) {
    log_.Error(storeName_ + ": \"" + std::string(key) + "\" not written: " + db->lastError());
    return false;
  }
  return true;
}

// Deleting a key that is not there counts as success: the statement finishes without an error,
// having matched no row.
bool KeyValueTable::Run(Database* db, const std::string& sql, std::optional<std::string_view> key,
                        std::string_view what) const {
  if (!db) return false;
  Statement st(db->handle(), sql);
  if (key) st.Bind(1, *key);
  st.Step();
  if (st.failed()) {
    log_.Error(storeName_ + ": " + std::string(what) + " failed: " + db->lastError());
    return false;
  }
  return true;
}

bool KeyValueTable::Delete(Database* db, std::string_view key) {
  return Run(db, "DELETE FROM " + table_ + " WHERE key = ?1", key, "delete of \"" + std::string(key) + "\"");
}

bool KeyValueTable::Clear(Database* db) { return Run(db, "DELETE FROM " + table_, std::nullopt, "delete all"); }

std::optional<StoredValue> KeyValueTable::ReadPlain(Database* db, std::string_view key, ValueType type) const {
  auto entry = FindPlain(db, key);
  if (!entry) return std::nullopt;
  // The value is empty when DecodePlain could not read the row. Types are not converted: a row
  // written as long is absent to a read as int, even if the number would fit.
  if (!entry->value || TypeOf(*entry->value) != type) {
    log_.Debug(storeName_ + ": \"" + std::string(key) + "\" holds " + entry->type + ", read as " +
               std::string(ValueTypeName(type)) + "; the default is used");
    return std::nullopt;
  }
  return entry->value;
}

bool KeyValueTable::WritePlain(Database* db, std::string_view key, const StoredValue& value) {
  return Put(db, key, ValueTypeName(TypeOf(value)), EncodePlain(value));
}

std::optional<StoredEntry> KeyValueTable::FindPlain(Database* db, std::string_view key) const {
  if (auto row = Find(db, key)) return DecodePlain(*row);
  return std::nullopt;
}

std::vector<StoredEntry> KeyValueTable::AllPlain(Database* db) const {
  std::vector<StoredEntry> out;
  for (const Row& row : All(db)) out.push_back(DecodePlain(row));
  return out;
}

SqlValue EncodePlain(const StoredValue& value) {
  switch (TypeOf(value)) {
    case ValueType::Int: return int64_t{std::get<int>(value)};
    case ValueType::Long: return std::get<int64_t>(value);
    // Every float is exactly representable as a double, so the cast back in DecodePlain returns
    // the same number.
    case ValueType::Float: return double{std::get<float>(value)};
    case ValueType::Bool: return int64_t{std::get<bool>(value) ? 1 : 0};
    case ValueType::String: return std::get<std::string>(value);
    default: return FormatValue(value, false);
  }
}

// The entry keeps the row's key and type name in any case. Its value stays empty when the type
// name is unknown, the storage class does not suit the type, or the number is out of range, so
// listings can still show the row.
StoredEntry DecodePlain(const Row& row) {
  StoredEntry entry{row.key, row.type, std::nullopt};
  const auto type = ValueTypeFromName(row.type);
  if (!type) return entry;
  const auto* i = std::get_if<int64_t>(&row.value);
  const auto* d = std::get_if<double>(&row.value);
  const auto* text = std::get_if<std::string>(&row.value);
  switch (*type) {
    case ValueType::Int:
      // The range is checked before the cast: 3000000000 in an "int" row exceeds 2147483647 and
      // gives no value instead of a wrapped one.
      if (i && *i >= std::numeric_limits<int>::min() && *i <= std::numeric_limits<int>::max())
        entry.value = static_cast<int>(*i);
      break;
    case ValueType::Long:
      if (i) entry.value = *i;
      break;
    case ValueType::Float:
      // A hand edit in the sqlite3 shell may leave "15" as an integer.
      if (d) entry.value = static_cast<float>(*d);
      else if (i) entry.value = static_cast<float>(*i);
      break;
    case ValueType::Bool:
      if (i && (*i == 0 || *i == 1)) entry.value = *i == 1;
      break;
    case ValueType::String:
      if (text) entry.value = *text;
      break;
    case ValueType::IntList:
    case ValueType::BoolList:
      if (text) entry.value = ParseValue(*type, *text);
      break;
  }
  return entry;
}

}  // namespace zt::platform::sqlite
