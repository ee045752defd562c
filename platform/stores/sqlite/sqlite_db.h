// The small SQLite layer under the on-disk stores: an owned connection, prepared statements
// with bound parameters (SQL text is always a constant of ours, keys are only ever bound),
// and one key/type/value table shape that all four stores share.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/stores/stored_value.h"

namespace zt::engine {
class Log;
}

namespace zt::platform::sqlite {

class Database;

// Prepared statement; finalised with its owner, or, made from a Database, kept prepared in
// its cache and only reset (the stores run the same few statements on every read).
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  Statement(Database& db, std::string_view sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  bool ok() const { return stmt_ != nullptr; }
  // Parameters count from 1, as in SQLite.
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindBlob(int index, const std::vector<unsigned char>& bytes);
  // True while a row is available; false when done or on an error (see failed()).
  bool Step();
  bool failed() const { return failed_; }

  int ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }
  int64_t ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
  double ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string ColumnText(int column) const;
  std::vector<unsigned char> ColumnBlob(int column) const;

 private:
  void Prepare(sqlite3* db, std::string_view sql);

  sqlite3_stmt* stmt_ = nullptr;
  bool failed_ = false;
  bool cached_ = false;
};

enum class Durability {
  Normal,  // WAL, synchronous=NORMAL: survives a killed process; Checkpoint() for power loss
  Full,    // every commit synced before it returns
};

class Database {
 public:
  // Opens `file` and runs `schema` (constant SQL). `create` = false fails on a missing file
  // instead of creating it. A file that is not a database, or a damaged one, is moved aside
  // to FILE.corrupt (one log line) and a fresh one is started, so the game keeps working.
  // nullptr (and a log line) when nothing can be opened.
  static std::unique_ptr<Database> Open(const std::filesystem::path& file, std::string_view schema,
                                        Durability durability, bool create, engine::Log& log);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  sqlite3* handle() const { return db_; }
  const std::filesystem::path& file() const { return file_; }
  std::string lastError() const { return sqlite3_errmsg(db_); }
  // Copies the write-ahead log into the database file and syncs both.
  bool Checkpoint();

 private:
  friend class Statement;
  Database(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
  // The cached statement for `sql`, or nullptr when it is in use (or cannot be prepared).
  sqlite3_stmt* Cached(std::string_view sql);

  sqlite3* db_;
  std::filesystem::path file_;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// One write transaction (BEGIN IMMEDIATE, so that two writers queue instead of failing
// midway). Rolled back when it goes out of scope uncommitted.
class Transaction {
 public:
  explicit Transaction(Database* db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  bool begun() const { return begun_; }
  bool Commit();

 private:
  Database* db_;
  bool begun_ = false;
};

// A value column as SQLite holds it.
using SqlValue = std::variant<int64_t, double, std::string, std::vector<unsigned char>>;

struct Row {
  std::string key;
  std::string type;  // our own type name, e.g. "int"
  SqlValue value;
};

// The plain (unencrypted) row form shared by the preference store, the save file and the
// keychain: numbers as SQLite numbers, strings as text, lists as JSON text.
SqlValue EncodePlain(const StoredValue& value);
StoredEntry DecodePlain(const Row& row);

// A table (key TEXT PRIMARY KEY COLLATE BINARY, type TEXT, value) over a database. Every
// write is its own transaction. Failures are logged with the key (never the value) and
// answered as "absent" or false.
class KeyValueTable {
 public:
  // `table` is a constant identifier of ours; `storeName` prefixes log lines.
  KeyValueTable(std::string_view table, std::string_view storeName, engine::Log& log);

  // The CREATE TABLE statement for Database::Open.
  std::string Schema() const;

  std::optional<Row> Find(Database* db, std::string_view key) const;
  bool Has(Database* db, std::string_view key) const;
  std::vector<Row> All(Database* db) const;  // ordered by key, byte-wise
  // The same, or nothing when the table could not be read to its end.
  std::optional<std::vector<Row>> ReadAll(Database* db) const;
  bool Put(Database* db, std::string_view key, std::string_view type, const SqlValue& value);
  bool Delete(Database* db, std::string_view key);
  bool Clear(Database* db);

  // Plain rows: a value of another type than asked for reads as absent (and a debug line).
  std::optional<StoredValue> ReadPlain(Database* db, std::string_view key, ValueType type) const;
  bool WritePlain(Database* db, std::string_view key, const StoredValue& value);
  std::optional<StoredEntry> FindPlain(Database* db, std::string_view key) const;
  std::vector<StoredEntry> AllPlain(Database* db) const;

  engine::Log& log() const { return log_; }
  const std::string& storeName() const { return storeName_; }

 private:
  bool Run(Database* db, const std::string& sql, std::optional<std::string_view> key, std::string_view what) const;
  static Row ReadRow(const Statement& st);

  std::string table_;
  std::string storeName_;
  engine::Log& log_;
};

}  // namespace zt::platform::sqlite
