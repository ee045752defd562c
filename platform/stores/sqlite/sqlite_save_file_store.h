// The save file on disk: its own SQLite file in the app data, lists kept as JSON text. It
// is opened lazily and only a save creates it, so DeleteFile() leaves no file behind until
// the next save.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/stores/save_file_store.h"
#include "platform/stores/sqlite/sqlite_db.h"
#include "platform/stores/stored_value.h"

namespace zt::platform {

class SqliteSaveFileStore final : public SaveFileStore, public ListableStore {
 public:
  // `log` must outlive the store.
  SqliteSaveFileStore(std::filesystem::path file, engine::Log& log);

  bool KeyExists(std::string_view key) const override;
  std::vector<int> LoadIntList(std::string_view key) const override;
  std::vector<bool> LoadBoolList(std::string_view key) const override;
  void SaveIntList(std::string_view key, const std::vector<int>& values) override;
  void SaveBoolList(std::string_view key, const std::vector<bool>& values) override;
  void DeleteFile() override;

  std::vector<StoredEntry> Entries() const override;
  std::optional<StoredEntry> Find(std::string_view key) const override;

 private:
  // The open file; with `create` false, nullptr while there is no save file.
  sqlite::Database* Db(bool create) const;
  std::optional<StoredValue> Load(std::string_view key, ValueType type) const;
  void Save(std::string_view key, StoredValue value);

  std::filesystem::path file_;
  sqlite::KeyValueTable table_;
  mutable std::unique_ptr<sqlite::Database> db_;
};

}  // namespace zt::platform
