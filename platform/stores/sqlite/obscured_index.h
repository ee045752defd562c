// The obscured store's sealed index: every key the game has written, with its type and the
// generation of its last write, and one head row (epoch, store generation, number of keys,
// tag over the digest of all entries). A value whose row is gone, older than its entry, of
// another type, or not in the index at all, has been tampered with. The index is checked as
// a whole when it is loaded; reads then check one key against the copy in memory.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/stores/sqlite/obscured_seal.h"
#include "platform/stores/sqlite/sqlite_db.h"

namespace zt::platform::obscured {

class Index {
 public:
  struct Entry {
    ValueType type;
    int64_t generation;
  };
  using Entries = std::map<std::string, Entry, std::less<>>;

  enum class Loaded {
    Valid,    // in memory now
    Missing,  // no head row
    Invalid,  // present but fails its tag, or unreadable
    Failed,   // the database could not be read
  };

  explicit Index(engine::Log& log);

  // CREATE TABLE statements for the index rows and the head.
  std::string Schema() const;
  void SetKey(const Key& storeKey);

  // Reads and checks the whole index; memory is replaced only when it is valid.
  Loaded Load(sqlite::Database* db);
  // Whether the head on disk is not the one in memory (another writer, or tampering).
  bool Changed(sqlite::Database* db) const;

  const Entry* Find(std::string_view key) const;
  const Entries& entries() const { return entries_; }
  const Epoch& epoch() const { return epoch_; }
  int64_t NextGeneration() const { return generation_ + 1; }

  // Inside the caller's transaction. Memory follows at once: after a rollback, Load again.
  bool Put(sqlite::Database* db, std::string_view key, ValueType type, int64_t generation);
  bool Remove(sqlite::Database* db, std::string_view key);
  // No keys; the generation goes on, so nothing sealed before can match a later entry.
  bool Clear(sqlite::Database* db);
  // A fresh epoch with no keys: no value sealed under the old index opens under this one.
  bool Restart(sqlite::Database* db);

 private:
  bool Reset(sqlite::Database* db, const Epoch& epoch, int64_t generation);
  bool WriteHead(sqlite::Database* db);

  sqlite::KeyValueTable rows_;
  engine::Log& log_;
  Key indexKey_{};
  Epoch epoch_{};
  int64_t generation_ = 0;
  Entries entries_;
  Digest digest_{};
};

}  // namespace zt::platform::obscured
