// The preference store on disk: one row per key in the app data's SQLite database, values
// in their natural SQLite type so a person can read them with the sqlite3 shell.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/stores/preference_store.h"
#include "platform/stores/sqlite/sqlite_db.h"
#include "platform/stores/stored_value.h"

namespace zt::platform {

class SqlitePreferenceStore final : public PreferenceStore, public ListableStore {
 public:
  // `log` must outlive the store. An unopenable file is logged once; the store then reads
  // as empty and logs each lost write.
  SqlitePreferenceStore(const std::filesystem::path& file, engine::Log& log);

  int GetInt(std::string_view key, int def = 0) const override;
  float GetFloat(std::string_view key, float def = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view def = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  std::vector<StoredEntry> Entries() const override;
  std::optional<StoredEntry> Find(std::string_view key) const override;

 private:
  std::optional<StoredValue> Read(std::string_view key, ValueType type) const;

  sqlite::KeyValueTable table_;
  std::unique_ptr<sqlite::Database> db_;
};

}  // namespace zt::platform
