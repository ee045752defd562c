// A second connection to a store's database, as a person with the sqlite3 shell would have:
// the tests edit, delete and copy rows behind the stores' backs with it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zt::testing {

// Owns one SQLite connection for as long as the object lives. Table names are pasted into the SQL
// because SQLite cannot bind them, while keys and values are bound, so quotes or zero bytes in a
// value need no escaping.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
  // A copy would share the handle, and both destructors would close it.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  ~RawDb() { sqlite3_close(db_); }

  // May hold several statements separated by semicolons. A failure ends only this function, and
  // the calling test goes on.
  void Exec(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_) << ": " << sql;
  }
  // Returns an empty vector both for a missing row and for an empty value, so the result alone
  // does not tell them apart.
  std::vector<unsigned char> Blob(const char* table, const std::string& key) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT value FROM ") + table + " WHERE key = ?1";
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<unsigned char> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
      // The bytes belong to the statement and are gone after `sqlite3_finalize`, so they are
      // copied out first.
      out.assign(p, p + sqlite3_column_bytes(st, 0));
    }
    sqlite3_finalize(st);
    return out;
  }
  // Sets (inserting when absent) the row of `key` in a key/type/value table.
  void SetRow(const char* table, const std::string& key, const std::string& type,
              const std::vector<unsigned char>& value) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " (key, type, value) VALUES (?1, ?2, ?3)";
    ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, type.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_);
    sqlite3_finalize(st);
  }
  // Changes only the value of an existing row and leaves its type as it was, unlike `SetRow`.
  void SetBlob(const char* table, const std::string& key, const std::vector<unsigned char>& value) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("UPDATE ") + table + " SET value = ?1 WHERE key = ?2";
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    // An `UPDATE` that matches no row still ends in `SQLITE_DONE`, so only the change count shows
    // that the key was missing.
    ASSERT_EQ(sqlite3_changes(db_), 1);
    sqlite3_finalize(st);
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace zt::testing
