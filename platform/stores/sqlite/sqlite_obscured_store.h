// The obscured store on disk. Each value is sealed with XChaCha20-Poly1305 under a per-
// profile key (appdata/obscured.key, 0600), with the key name and type as additional data:
// a value edited by hand, or moved to another key or type, fails to authenticate and reads
// as the caller's default, with one warning naming the key (until it is written again). It resists casual editing; the
// key sits beside the data, so it is no protection against someone who reads this file.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/stores/obscured_store.h"
#include "platform/stores/sqlite/sqlite_db.h"
#include "platform/stores/stored_value.h"

namespace zt::platform {

class SqliteObscuredStore final : public ObscuredStore, public ListableStore {
 public:
  static constexpr size_t kKeySize = 32;

  // `log` must outlive the store. The key file is created on first use. Without a usable
  // database or key the store reads as empty and logs each lost write.
  SqliteObscuredStore(const std::filesystem::path& databaseFile, const std::filesystem::path& keyFile,
                      engine::Log& log);
  ~SqliteObscuredStore() override;

  int GetInt(std::string_view key, int def = 0) const override;
  int64_t GetLong(std::string_view key, int64_t def = 0) const override;
  float GetFloat(std::string_view key, float def = 0.0f) const override;
  bool GetBool(std::string_view key, bool def = false) const override;
  std::string GetString(std::string_view key, std::string_view def = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetLong(std::string_view key, int64_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetBool(std::string_view key, bool value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // Folds the write-ahead log into the database file and syncs it.
  void Save() override;

  // Entries that fail to authenticate come back without a value.
  std::vector<StoredEntry> Entries() const override;
  std::optional<StoredEntry> Find(std::string_view key) const override;

 private:
  std::optional<StoredValue> Read(std::string_view key, ValueType type) const;
  void Write(std::string_view key, const StoredValue& value);
  StoredEntry Open(const sqlite::Row& row) const;
  void Forget(std::string_view key);

  sqlite::KeyValueTable table_;
  std::unique_ptr<sqlite::Database> db_;
  std::array<unsigned char, kKeySize> key_{};
  bool haveKey_ = false;
  // Keys already reported as tampered: one warning each until they are written again.
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace zt::platform
