/*
 * Keeps a table of key, type and generation in step with a copy in memory, and seals the whole
 * with one keyed tag in a head row. SetKey has to come before Load and before any write, since the
 * entry hashes and the tag depend on the derived key. Load rebuilds the digest from the rows and
 * compares tags. Put and Remove change the row first, then update the digest by toggling single
 * entries and rewrite the head, so a write needs no pass over the other entries.
 */
#include "platform/stores/sqlite/obscured_index.h"

#include <sodium.h>

#include <cstring>

#include "engine/log.h"

namespace zt::platform::obscured {

namespace {

constexpr std::string_view kHeadTable = "obscured_index_head";

struct Head {
  Epoch epoch{};
  int64_t generation = 0;
  int64_t count = 0;
  Digest tag{};
};

// Failed is kept apart from Missing and Malformed so that a database error is not taken for a lost
// or damaged index.
enum class HeadRead { Found, Missing, Malformed, Failed };

HeadRead ReadHead(sqlite::Database* db, Head& head) {
  sqlite::Statement st(*db, "SELECT epoch, generation, count, tag FROM obscured_index_head WHERE id = 1");
  if (!st.Step()) return st.failed() ? HeadRead::Failed : HeadRead::Missing;
  const auto epoch = st.ColumnBlob(0);
  const auto tag = st.ColumnBlob(3);
  // The sizes are checked before the copies below because the targets are fixed-size arrays.
  if (st.ColumnType(1) != SQLITE_INTEGER || st.ColumnType(2) != SQLITE_INTEGER || epoch.size() != head.epoch.size() ||
      tag.size() != head.tag.size())
    return HeadRead::Malformed;
  std::memcpy(head.epoch.data(), epoch.data(), epoch.size());
  std::memcpy(head.tag.data(), tag.data(), tag.size());
  head.generation = st.ColumnInt(1);
  head.count = st.ColumnInt(2);
  return HeadRead::Found;
}

}  // namespace

Index::Index(engine::Log& log) : rows_("obscured_index", "obscured", log), log_(log) {}

std::string Index::Schema() const {
  return rows_.Schema() + "CREATE TABLE IF NOT EXISTS " + std::string(kHeadTable) +
         " (id INTEGER PRIMARY KEY CHECK (id = 1), epoch BLOB NOT NULL, generation INTEGER NOT NULL,"
         " count INTEGER NOT NULL, tag BLOB NOT NULL);";
}

void Index::SetKey(const Key& storeKey) { indexKey_ = IndexKey(storeKey); }

Index::Loaded Index::Load(sqlite::Database* db) {
  if (!db) return Loaded::Failed;
  Head head;
  switch (ReadHead(db, head)) {
    case HeadRead::Found: break;
    case HeadRead::Missing: return Loaded::Missing;
    case HeadRead::Malformed: return Loaded::Invalid;
    case HeadRead::Failed: return Loaded::Failed;
  }
  const auto rows = rows_.ReadAll(db);
  if (!rows) return Loaded::Failed;  // a passing read error must not count as tampering
  Entries entries;
  Digest digest{};
  for (const sqlite::Row& row : *rows) {
    const auto type = ValueTypeFromName(row.type);
    const auto* generation = std::get_if<int64_t>(&row.value);
    if (!type || !generation) return Loaded::Invalid;
    // Toggling is XOR, so the order in which the rows arrive does not affect the digest.
    Toggle(digest, EntryHash(indexKey_, row.key, row.type, *generation));
    entries.emplace(row.key, Entry{*type, *generation});
  }
  // The tag is computed over the number of rows actually read, so an added or dropped row changes
  // both the count and the digest.
  const Digest expected = IndexTag(indexKey_, head.epoch, head.generation, entries.size(), digest);
  if (head.count != static_cast<int64_t>(entries.size()) ||
      sodium_memcmp(expected.data(), head.tag.data(), expected.size()) != 0)
    return Loaded::Invalid;
  // Members are assigned only from here on, so each earlier return leaves the previous index
  // usable.
  epoch_ = head.epoch;
  generation_ = head.generation;
  entries_ = std::move(entries);
  digest_ = digest;
  return Loaded::Valid;
}

// Reads just the head row, not the entries. A null database or an unreadable head counts as
// changed.
bool Index::Changed(sqlite::Database* db) const {
  Head head;
  if (!db || ReadHead(db, head) != HeadRead::Found) return true;
  // The epoch is compared too because Restart sets the generation back to 0, where it could equal
  // the one in memory.
  return head.generation != generation_ || head.epoch != epoch_;
}

const Index::Entry* Index::Find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

// A failed row write returns before memory is touched. The caller supplies the generation, which
// also becomes the store's own, so it should come from NextGeneration.
bool Index::Put(sqlite::Database* db, std::string_view key, ValueType type, int64_t generation) {
  const std::string_view typeName = ValueTypeName(type);
  if (!rows_.Put(db, key, typeName, generation)) return false;
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Takes the old entry out of the digest while its type and generation are still known.
    // Rewriting a key from generation 5 to 8 toggles the hash for 5 out here and the hash for 8 in
    // below.
    Toggle(digest_, EntryHash(indexKey_, key, ValueTypeName(it->second.type), it->second.generation));
    it->second = Entry{type, generation};
  } else {
    entries_.emplace(std::string(key), Entry{type, generation});
  }
  Toggle(digest_, EntryHash(indexKey_, key, typeName, generation));
  generation_ = generation;
  return WriteHead(db);
}

bool Index::Remove(sqlite::Database* db, std::string_view key) {
  auto it = entries_.find(key);
  // An absent key succeeds without a write, and the generation stays as it was.
  if (it == entries_.end()) return true;
  if (!rows_.Delete(db, key)) return false;
  Toggle(digest_, EntryHash(indexKey_, key, ValueTypeName(it->second.type), it->second.generation));
  entries_.erase(it);
  // A removal also moves the generation, so Changed reports it to another Index that loaded the
  // earlier head.
  ++generation_;
  return WriteHead(db);
}

bool Index::Clear(sqlite::Database* db) { return Reset(db, epoch_, generation_ + 1); }

bool Index::Restart(sqlite::Database* db) { return Reset(db, FreshEpoch(), 0); }

// The zero digest matches an empty entry map, which is also where Load starts. Clear at generation
// 8 ends here with 9 under the same epoch; Restart ends with 0 under a new one.
bool Index::Reset(sqlite::Database* db, const Epoch& epoch, int64_t generation) {
  if (!rows_.Clear(db)) return false;
  entries_.clear();
  digest_ = Digest{};
  epoch_ = epoch;
  generation_ = generation;
  return WriteHead(db);
}

// Seals the state now in memory, so it must run after the entries, digest, epoch and generation
// are all updated. The upsert keeps the head at a single row.
bool Index::WriteHead(sqlite::Database* db) {
  const Digest tag = IndexTag(indexKey_, epoch_, generation_, entries_.size(), digest_);
  sqlite::Statement st(*db,
                       "INSERT INTO obscured_index_head (id, epoch, generation, count, tag) VALUES (1, ?1, ?2, ?3, ?4)"
                       " ON CONFLICT(id) DO UPDATE SET epoch = excluded.epoch, generation = excluded.generation,"
                       " count = excluded.count, tag = excluded.tag");
  st.BindBlob(1, Bytes(epoch_.begin(), epoch_.end()))
      .Bind(2, generation_)
      .Bind(3, static_cast<int64_t>(entries_.size()))
      .BindBlob(4, Bytes(tag.begin(), tag.end()));
  st.Step();
  if (st.failed()) {
    log_.Error("obscured: the index was not written: " + db->lastError());
    return false;
  }
  return true;
}

}  // namespace zt::platform::obscured
