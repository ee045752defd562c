// The obscured store on disk. Each value is sealed with XChaCha20-Poly1305 under a per-
// profile key (appdata/obscured.key, 0600), bound to its key name, type and the generation of
// the write that made it; a sealed index in the same database (platform/stores/sqlite/
// obscured_index.h) names every key the game has written with its type and generation, and
// each write changes its value and the index in one transaction. So a value edited by hand,
// moved to another key or type, deleted, put back from an older write, or added for a key
// the game never wrote, is tampered: it reads as the caller's default, with one warning
// naming the key (until the game writes it again), and a key of the fail-closed set (the ban
// flags) reads as its fail-closed value instead. A running store checks each read against
// its copy of the index (reloaded when a value does not match it, so another connection's
// writes are seen); an edit of the index alone is found at the next write or opening.
//
// A lost index is tampering too. The key file remembers that the store keeps an index, so a
// deleted index table, or a database deleted or damaged and started afresh, makes every
// stored value read as tampered and every fail-closed key as its fail-closed value (until
// written) in a fresh index. A profile written before the index existed (key file without
// that mark, no index) is adopted once: only values whose older seals still open enter the
// fresh index, so adoption accepts nothing a hand edit made.
//
// What a local check cannot do: the key sits beside the data, so whoever reads or edits the
// key file can seal anything (or drop its mark and have a store without values adopted). And
// a whole profile copied back (database and key file together, or the database alone, since
// the key file holds no generation) is a consistent older state: it reads as that state.
// Only a copy held elsewhere, such as the backend's, can tell.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/stores/obscured_store.h"
#include "platform/stores/sqlite/obscured_index.h"
#include "platform/stores/sqlite/sqlite_db.h"
#include "platform/stores/stored_value.h"

namespace zt::platform {

class SqliteObscuredStore final : public ObscuredStore, public ListableStore {
 public:
  static constexpr size_t kKeySize = obscured::kKeySize;

  // `log` must outlive the store. The key file is created on first use. Without a usable
  // database or key the store reads as empty (fail-closed keys as their fail-closed value)
  // and logs each lost write.
  SqliteObscuredStore(const std::filesystem::path& databaseFile, const std::filesystem::path& keyFile,
                      engine::Log& log, ObscuredStoreOptions options = {});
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
  // One transaction: every value and the index entries go together, leaving an empty index.
  void DeleteAll() override;
  // Folds the write-ahead log into the database file and syncs it.
  void Save() override;

  // Tampered entries come back without a value, keys gone from the table with the type the
  // index knows.
  std::vector<StoredEntry> Entries() const override;
  std::optional<StoredEntry> Find(std::string_view key) const override;

 private:
  // A value checked against the index: `problem` says why it is tampered, if it is.
  struct Checked {
    std::optional<StoredValue> value;
    const char* problem = nullptr;
  };

  bool usable() const { return db_ && haveKey_; }
  std::optional<StoredValue> Read(std::string_view key, ValueType type) const;
  std::optional<StoredValue> Tampered(std::string_view key, ValueType type, std::string_view problem) const;
  Checked Check(std::string_view key, const obscured::Index::Entry* entry, const std::optional<sqlite::Row>& row) const;
  void Write(std::string_view key, const StoredValue& value);
  void Forget(std::string_view key);

  // Runs `change` in one transaction after bringing the index up to date; on a failure
  // nothing changes and the index is read back.
  template <class Change>
  bool Atomically(std::string_view what, Change&& change) const;
  // Inside a transaction: the index in memory is the one on disk, adopted or rebuilt first
  // when it is missing or fails its check.
  bool Reconcile() const;
  bool Adopt() const;
  bool Rebuild(std::string_view why) const;
  // Reloads the index when the one on disk is not the one in memory (another connection
  // wrote, or someone edited the file); true when it did. Reads ask only when a value does not
  // match the copy in memory, so a good read costs no look at the index.
  bool Refresh() const;

  std::filesystem::path keyFile_;
  ObscuredStoreOptions options_;
  mutable sqlite::KeyValueTable table_;  // adoption re-seals rows from a read
  std::unique_ptr<sqlite::Database> db_;
  obscured::Key key_{};
  bool haveKey_ = false;
  mutable bool keyMarked_ = false;
  mutable bool markTried_ = false;
  // The index could not be brought into a consistent state: reads act as if unusable.
  mutable bool broken_ = false;
  mutable obscured::Index index_;
  // Keys already reported as tampered: one warning each until they are written again.
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace zt::platform
