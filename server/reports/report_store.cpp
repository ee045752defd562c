/*
 * Keeps reports in SQLite, one row per report and one per field, with the field's index as its
 * position so that order and repeated names survive. Add writes a report and its fields in one
 * transaction, and ForEach joins them back into whole reports. Both refuse to run until Open has
 * succeeded, and all three hold the same mutex throughout.
 */
#include "server/reports/report_store.h"

#include <sqlite3.h>
#include <time.h>

#include <chrono>

#include "server/data/private_file.h"

namespace zt::server {
namespace {

// Runs at every writable open, hence IF NOT EXISTS. An INTEGER PRIMARY KEY is the rowid itself,
// which is how Add learns the new id.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reports("
    "  id INTEGER PRIMARY KEY, received_at TEXT NOT NULL, path TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS report_fields("
    "  report_id INTEGER NOT NULL REFERENCES reports(id), position INTEGER NOT NULL,"
    "  name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(report_id, position));";

// A prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, so callers test get() before use; finalizing null does
  // nothing.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalize the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  bool BindText(int index, const std::string& text) {
    // The explicit length keeps embedded zero bytes, and SQLITE_TRANSIENT makes SQLite copy the
    // text.
    return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  // NULL reads as an empty string.
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  // SQLite allocates the message, so it is copied before being freed.
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

}  // namespace

ReportStore::~ReportStore() { sqlite3_close(db_); }

bool ReportStore::Open(const std::filesystem::path& file, bool readOnly, std::string& error) {
  std::lock_guard lock(mutex_);
  // Reports hold payloads and players' names.
  if (!readOnly && !MakePrivateDataFile(file)) {
    error = "cannot create " + file.string() + " for this user alone";
    return false;
  }
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed.
    error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    // Add and ForEach take a null db_ to mean not open.
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // The journal mode and schema below need write access.
  if (readOnly) return true;
  return Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", error) &&
         Exec(db_, kSchema, error);
}

bool ReportStore::Add(const std::string& receivedAt, const std::string& path, const ReportFields& fields,
                      std::string& error) {
  std::lock_guard lock(mutex_);
  if (!db_) {
    error = "the store is not open";
    return false;
  }
  // Takes the write lock at once, so any wait for another writer happens here and not midway
  // through.
  if (!Exec(db_, "BEGIN IMMEDIATE", error)) return false;
  bool ok = false;
  {
    Statement report(db_, "INSERT INTO reports(received_at, path) VALUES(?1, ?2)");
    ok = report.get() && report.BindText(1, receivedAt) && report.BindText(2, path) &&
         sqlite3_step(report.get()) == SQLITE_DONE;
    // Read before the field inserts, which change the last rowid.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
    Statement field(db_, "INSERT INTO report_fields(report_id, position, name, value) VALUES(?1, ?2, ?3, ?4)");
    ok = ok && field.get();
    for (size_t i = 0; ok && i < fields.size(); ++i) {
      // A statement that has been stepped must be reset before it is bound again; all four values
      // are then replaced.
      sqlite3_reset(field.get());
      ok = sqlite3_bind_int64(field.get(), 1, id) == SQLITE_OK &&
           sqlite3_bind_int64(field.get(), 2, static_cast<sqlite3_int64>(i)) == SQLITE_OK &&
           field.BindText(3, fields[i].first) && field.BindText(4, fields[i].second) &&
           sqlite3_step(field.get()) == SQLITE_DONE;
    }
  }
  if (!ok) {
    // Read before the rollback, which would overwrite it.
    error = sqlite3_errmsg(db_);
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
    return false;
  }
  return Exec(db_, "COMMIT", error);
}

// The visitor runs under the lock, so a slow one holds up Add, and its reference is good only
// during the call.
bool ReportStore::ForEach(const std::function<void(const StoredReport&)>& visit, std::string& error) {
  std::lock_guard lock(mutex_);
  if (!db_) {
    error = "the store is not open";
    return false;
  }
  // One ordered pass over both tables; a report without fields still comes once.
  Statement rows(db_,
                 "SELECT r.id, r.received_at, r.path, f.name, f.value FROM reports r "
                 "LEFT JOIN report_fields f ON f.report_id = r.id ORDER BY r.id, f.position");
  if (!rows.get()) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  StoredReport current;
  bool any = false;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const int64_t id = sqlite3_column_int64(rows.get(), 0);
    // A new id means the previous report is complete. With rows 1, 1, 2, report 1 is visited at
    // the third row and report 2 after the loop.
    if (!any || id != current.id) {
      if (any) visit(current);
      current = StoredReport{id, ColumnText(rows.get(), 1), ColumnText(rows.get(), 2), {}};
      any = true;
    }
    // Stored names are never NULL, so a NULL here is the join's mark for a report without fields.
    if (sqlite3_column_type(rows.get(), 3) != SQLITE_NULL)
      current.fields.emplace_back(ColumnText(rows.get(), 3), ColumnText(rows.get(), 4));
  }
  // After a read error the report being gathered is dropped, though earlier ones were already
  // visited.
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  if (any) visit(current);
  return true;
}

std::string UtcNowText() {
  const time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // Fixed-width UTC text, so comparing two strings compares their times.
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace zt::server
