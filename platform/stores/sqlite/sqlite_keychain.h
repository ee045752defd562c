// The keychain of a desktop profile: its own SQLite file outside the app data, so deleting
// the app's data (or "reinstalling") keeps it, as the system keychain does on a phone.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/stores/keychain.h"
#include "platform/stores/sqlite/sqlite_db.h"
#include "platform/stores/stored_value.h"

namespace zt::platform {

class SqliteKeychain final : public Keychain, public ListableStore {
 public:
  // `log` must outlive the keychain; an unopenable file reads as empty (logged once).
  SqliteKeychain(const std::filesystem::path& file, engine::Log& log);

  std::optional<std::string> Get(std::string_view key) const override;
  void Set(std::string_view key, std::string_view value) override;
  void Delete(std::string_view key) override;

  std::vector<StoredEntry> Entries() const override;
  std::optional<StoredEntry> Find(std::string_view key) const override;

 private:
  sqlite::KeyValueTable table_;
  std::unique_ptr<sqlite::Database> db_;
};

}  // namespace zt::platform
