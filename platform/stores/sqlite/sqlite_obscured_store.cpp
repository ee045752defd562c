/*
 * Stores sealed values in one table, with an index in the same database that records the type and
 * generation last written for each key. A value is handed out only when its row, its index entry
 * and its seal agree; otherwise the key's fail-closed value or the caller's default is used. In a
 * usable store, writes and deletes go through Atomically, which changes row and index in one
 * transaction. broken_ says that no valid index is loaded, and reads then check nothing until a
 * later Atomically succeeds. reported_ limits the warnings to one per key until that key is
 * written or deleted.
 */
#include "platform/stores/sqlite/sqlite_obscured_store.h"

#include <sodium.h>

#include <algorithm>
#include <map>

#include "engine/log.h"
#include "platform/stores/sqlite/obscured_key_file.h"

namespace zt::platform {

namespace fs = std::filesystem;

namespace {

// Each text completes a warning that begins with the key. In Checked, a null problem means that
// nothing is wrong.
constexpr const char* kNotInIndex = "is not in the index";
constexpr const char* kMissing = "is missing";
constexpr const char* kRetyped = "has another type than written";
constexpr const char* kOtherWrite = "holds the value of another write";
constexpr const char* kUnauthentic = "fails to authenticate";
constexpr const char* kUnchecked = "cannot be checked (the store is unavailable)";

// Null when the value column holds something other than a blob. The pointer leads into the row,
// which must outlive it.
const obscured::Bytes* SealedBytes(const sqlite::Row& row) { return std::get_if<obscured::Bytes>(&row.value); }

}  // namespace

SqliteObscuredStore::SqliteObscuredStore(const fs::path& databaseFile, const fs::path& keyFile, engine::Log& log,
                                         ObscuredStoreOptions options)
    : keyFile_(keyFile), options_(std::move(options)), table_("obscured", "obscured", log), index_(log) {
  // Both tables sit in one database, which is what lets a single transaction cover a value and its
  // index entry.
  db_ = sqlite::Database::Open(databaseFile, table_.Schema() + index_.Schema(), sqlite::Durability::Normal, true, log);
  // sodium_init returns 1 when the library was already started, so only a negative result is a
  // failure.
  if (sodium_init() < 0) {
    log.Error("obscured: libsodium failed to start; the store reads as empty");
    return;
  }
  if (auto file = obscured::LoadOrCreateKeyFile(keyFile, log)) {
    key_ = file->key;
    keyMarked_ = file->indexed;
    haveKey_ = true;
    // key_ holds its own copy by now. sodium_memzero is used because a plain memset of memory that
    // is not read again may be optimised away.
    sodium_memzero(file->key.data(), file->key.size());
  }
  if (!usable()) return;
  index_.SetKey(key_);
  // With a change that does nothing, Atomically is run for its other work: reconciling the index
  // under the write lock and marking the key file after the commit.
  if (index_.Load(db_.get()) != obscured::Index::Loaded::Valid) Atomically("check of the index", [] { return true; });
  // An index committed just before a crash kept the key file from being marked: mark it now.
  if (!keyMarked_ && !broken_) Atomically("check of the index", [] { return true; });
}

SqliteObscuredStore::~SqliteObscuredStore() { sodium_memzero(key_.data(), key_.size()); }

// Runs `change` in one write transaction and commits only if it returns true. A stale index is
// reconciled first, so the change builds on what is on disk now. The database must be open: the
// failure path uses db_ without a check.
template <class Change>
bool SqliteObscuredStore::Atomically(std::string_view what, Change&& change) const {
  {
    // The write lock is taken before the index is compared, so no other connection can alter it
    // between that check and the commit. The inner scope ends the transaction before the failure
    // path runs; a reload inside it would still see the half-made change.
    sqlite::Transaction txn(db_.get());
    const bool stale = broken_ || index_.Changed(db_.get());
    const bool ok = txn.begun() && (!stale || Reconcile()) && change();
    if (ok && txn.Commit()) {
      broken_ = false;
      // The mark comes after the commit on purpose. Set earlier, a crash in between would leave a
      // marked key file without an index, and the next start would rebuild instead of adopting, so
      // intact old values would read as tampered.
      if (!keyMarked_ && !markTried_) {
        markTried_ = true;
        keyMarked_ = obscured::MarkIndexed(keyFile_, key_);
        if (!keyMarked_) table_.log().Warning("obscured: cannot mark " + keyFile_.string() + " as indexed");
      }
      return true;
    }
  }
  table_.log().Error("obscured: " + std::string(what) + " failed (" + db_->lastError() + "); nothing changed");
  // The index in memory may already hold entries of the change that was rolled back, so it is
  // loaded again from disk.
  broken_ = index_.Load(db_.get()) != obscured::Index::Loaded::Valid;
  return false;
}

// Must run inside Atomically's transaction, since Adopt and Rebuild write several rows. A missing
// index is harmless only while the key file is unmarked; once marked, there was an index and its
// absence counts as damage. A failed load changes nothing and returns false.
bool SqliteObscuredStore::Reconcile() const {
  switch (index_.Load(db_.get())) {
    case obscured::Index::Loaded::Valid: return true;
    case obscured::Index::Loaded::Missing: return keyMarked_ ? Rebuild("is missing") : Adopt();
    case obscured::Index::Loaded::Invalid: return Rebuild("fails its check");
    case obscured::Index::Loaded::Failed: break;
  }
  return false;
}

// Values sealed before the index existed carry no generation. Only those whose seals open
// are taken in, re-sealed under the fresh index; anything else stays out and reads as
// tampered. Deleting the index of a store that had one cannot bring adoption back: the key
// file says there was one (Rebuild below).
bool SqliteObscuredStore::Adopt() const {
  // ReadAll and not All: an unreadable table must stop the adoption, because values skipped now
  // would stay out of the new index. Restart has to precede the sealing below, which binds each
  // value to the fresh epoch.
  const auto rows = table_.ReadAll(db_.get());
  if (!rows || !index_.Restart(db_.get())) return false;
  size_t adopted = 0;
  for (const auto& row : *rows) {
    const auto type = ValueTypeFromName(row.type);
    const auto* sealed = SealedBytes(row);
    if (!type || !sealed) continue;
    const auto value = obscured::OpenWithoutIndex(key_, row.key, *type, *sealed);
    if (!value) continue;
    // The seal and the index entry must carry the same generation, or Check would report the value
    // as that of another write.
    const int64_t generation = index_.NextGeneration();
    const obscured::Binding binding{index_.epoch(), generation, row.key, row.type};
    if (!table_.Put(db_.get(), row.key, row.type, obscured::Seal(key_, binding, *value)) ||
        !index_.Put(db_.get(), row.key, *type, generation))
      return false;
    ++adopted;
  }
  if (!rows->empty())
    table_.log().Info("obscured: " + std::to_string(adopted) + " of " + std::to_string(rows->size()) +
                      " stored values adopted into a new index" +
                      (adopted < rows->size() ? "; the others fail to authenticate and read as tampered" : ""));
  return true;
}

// The values still in the table cannot be checked any more: a fresh epoch leaves them all
// out. Fail-closed keys enter it as written but without a value, so they read as tampered
// (their fail-closed value) until the game writes them again.
bool SqliteObscuredStore::Rebuild(std::string_view why) const {
  table_.log().Warning("obscured: the index " + std::string(why) +
                       "; every stored value now reads as tampered until it is written again");
  if (!index_.Restart(db_.get())) return false;
  // Without an entry, a fail-closed key whose row is gone would count as simply absent and read as
  // the caller's default. With one, Check reports a problem and Tampered supplies the fail-closed
  // value.
  for (const auto& k : options_.failClosed)
    if (!index_.Put(db_.get(), k.key, TypeOf(k.value), index_.NextGeneration())) return false;
  return true;
}

// True means the index on disk had changed and a failed check is worth repeating. It does not
// promise a valid index: the caller must look at broken_ afterwards.
bool SqliteObscuredStore::Refresh() const {
  if (!index_.Changed(db_.get())) return false;
  if (index_.Load(db_.get()) != obscured::Index::Loaded::Valid) Atomically("check of the index", [] { return true; });
  return true;
}

// Has three outcomes: a value, a problem, or neither when the key is in neither the index nor the
// table. The index entry decides what is expected, and the row has to match it.
SqliteObscuredStore::Checked SqliteObscuredStore::Check(std::string_view key, const obscured::Index::Entry* entry,
                                                        const std::optional<sqlite::Row>& row) const {
  if (!entry) return {std::nullopt, row ? kNotInIndex : nullptr};
  if (!row) return {std::nullopt, kMissing};
  const std::string_view type = ValueTypeName(entry->type);
  if (row->type != type) return {std::nullopt, kRetyped};
  const auto* sealed = SealedBytes(*row);
  if (!sealed) return {std::nullopt, kUnauthentic};
  // If the index expects generation 9 and an old row with generation 7 was put back, the values
  // differ and the row is reported as another write before it is opened.
  if (obscured::SealedGeneration(*sealed) != entry->generation) return {std::nullopt, kOtherWrite};
  const obscured::Binding binding{index_.epoch(), entry->generation, key, type};
  auto value = obscured::Open(key_, binding, entry->type, *sealed);
  if (!value) return {std::nullopt, kUnauthentic};
  return {std::move(value), nullptr};
}

std::optional<StoredValue> SqliteObscuredStore::Tampered(std::string_view key, ValueType type,
                                                         std::string_view problem) const {
  const FailClosedKey* failClosed = nullptr;
  // The type must match as well as the key. A fail-closed bool asked for as an int gives nothing,
  // so the getter returns its default.
  for (const auto& k : options_.failClosed)
    if (k.key == key && TypeOf(k.value) == type) failClosed = &k;
  if (reported_.emplace(key).second)
    table_.log().Warning("obscured: \"" + std::string(key) + "\" " + std::string(problem) +
                         (failClosed ? "; its fail-closed value is used" : "; the default is used"));
  if (failClosed) return failClosed->value;
  return std::nullopt;
}

std::optional<StoredValue> SqliteObscuredStore::Read(std::string_view key, ValueType type) const {
  if (!usable() || broken_) {
    // Nothing can be verified here, so a key that has a row or is listed as fail-closed is treated
    // as tampered. A key with neither is just absent.
    const bool stored = db_ && table_.Has(db_.get(), key);
    const auto& closed = options_.failClosed;
    const bool failsClosed = std::any_of(closed.begin(), closed.end(), [&](const auto& k) { return k.key == key; });
    if (stored || failsClosed) return Tampered(key, type, kUnchecked);
    return std::nullopt;
  }
  const auto* entry = index_.Find(key);
  auto row = table_.Find(db_.get(), key);
  auto checked = Check(key, entry, row);
  // A mismatch may only mean that another connection wrote since the index was loaded, so the
  // index is reloaded and the key checked once more. If the reload fails, the recursive call takes
  // the branch above and goes no deeper.
  if (checked.problem && Refresh()) {
    if (broken_) return Read(key, type);
    // The reload may have replaced the entries, so the old pointer must not be used again.
    entry = index_.Find(key);
    row = table_.Find(db_.get(), key);
    checked = Check(key, entry, row);
  }
  if (checked.problem) return Tampered(key, type, checked.problem);
  if (!checked.value) return std::nullopt;
  // The value is intact but was written with another type, which is no tampering: an int read as a
  // long gives the default and a debug line.
  if (entry->type != type) {
    table_.log().Debug("obscured: \"" + std::string(key) + "\" holds " + std::string(ValueTypeName(entry->type)) +
                       ", read as " + std::string(ValueTypeName(type)) + "; the default is used");
    return std::nullopt;
  }
  return checked.value;
}

void SqliteObscuredStore::Write(std::string_view key, const StoredValue& value) {
  if (!usable()) {
    table_.log().Error("obscured: \"" + std::string(key) + "\" not written: " + (db_ ? "no key" : "no database"));
    return;
  }
  const bool written = Atomically("write of \"" + std::string(key) + "\"", [&] {
    // The generation and epoch are taken inside the change, after any Reconcile, which may have
    // restarted the index. Taken earlier, they could belong to the index it replaced.
    const int64_t generation = index_.NextGeneration();
    const std::string_view type = ValueTypeName(TypeOf(value));
    const obscured::Binding binding{index_.epoch(), generation, key, type};
    return table_.Put(db_.get(), key, type, obscured::Seal(key_, binding, value)) &&
           index_.Put(db_.get(), key, TypeOf(value), generation);
  });
  // Only a committed write clears the reported mark, so later damage to the new value is warned
  // about again.
  if (written) Forget(key);
}

void SqliteObscuredStore::Forget(std::string_view key) {
  if (auto it = reported_.find(key); it != reported_.end()) reported_.erase(it);
}

int SqliteObscuredStore::GetInt(std::string_view key, int def) const {
  auto v = Read(key, ValueType::Int);
  // std::get relies on Read returning only the asked type: it compares the entry's type, and
  // Tampered does the same for fail-closed values.
  return v ? std::get<int>(*v) : def;
}

int64_t SqliteObscuredStore::GetLong(std::string_view key, int64_t def) const {
  auto v = Read(key, ValueType::Long);
  return v ? std::get<int64_t>(*v) : def;
}

float SqliteObscuredStore::GetFloat(std::string_view key, float def) const {
  auto v = Read(key, ValueType::Float);
  return v ? std::get<float>(*v) : def;
}

bool SqliteObscuredStore::GetBool(std::string_view key, bool def) const {
  auto v = Read(key, ValueType::Bool);
  return v ? std::get<bool>(*v) : def;
}

std::string SqliteObscuredStore::GetString(std::string_view key, std::string_view def) const {
  auto v = Read(key, ValueType::String);
  return v ? std::get<std::string>(std::move(*v)) : std::string(def);
}

void SqliteObscuredStore::SetInt(std::string_view key, int value) { Write(key, value); }
void SqliteObscuredStore::SetLong(std::string_view key, int64_t value) { Write(key, value); }
void SqliteObscuredStore::SetFloat(std::string_view key, float value) { Write(key, value); }
void SqliteObscuredStore::SetBool(std::string_view key, bool value) { Write(key, value); }
void SqliteObscuredStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

// Looks at the table alone, so it is true for a row that fails its check and false for an indexed
// key whose row is gone.
bool SqliteObscuredStore::HasKey(std::string_view key) const { return table_.Has(db_.get(), key); }

void SqliteObscuredStore::DeleteKey(std::string_view key) {
  if (!usable()) {
    table_.Delete(db_.get(), key);
  } else if (!Atomically("delete of \"" + std::string(key) + "\"",
                         [&] { return table_.Delete(db_.get(), key) && index_.Remove(db_.get(), key); })) {
    return;
  }
  Forget(key);
}

void SqliteObscuredStore::DeleteAll() {
  if (!usable()) {
    table_.Clear(db_.get());
  } else if (!Atomically("delete all", [&] { return table_.Clear(db_.get()) && index_.Clear(db_.get()); })) {
    return;
  }
  // Reached only if the rows are gone or the store is unusable; after a failed change the marks
  // stay, as the rows do.
  reported_.clear();
}

void SqliteObscuredStore::Save() {
  // Commits are not synced one by one under Durability::Normal, so this checkpoint is what carries
  // recent writes through a power loss.
  if (!db_ || !db_->Checkpoint()) table_.log().Error("obscured: save failed; recent writes may not be on disk");
}

std::vector<StoredEntry> SqliteObscuredStore::Entries() const {
  // The map merges rows and index entries by key and keeps the list sorted.
  std::map<std::string, StoredEntry, std::less<>> out;
  if (!usable() || broken_) {
    for (const auto& row : table_.All(db_.get())) out.emplace(row.key, StoredEntry{row.key, row.type, std::nullopt});
  } else {
    Refresh();
    for (auto& row : table_.All(db_.get())) {
      auto checked = Check(row.key, index_.Find(row.key), row);
      out.emplace(row.key, StoredEntry{row.key, row.type, std::move(checked.value)});
    }
    // Indexed keys without a row are listed too, with no value, so that a row removed behind the
    // store's back still shows.
    for (const auto& [key, entry] : index_.entries())
      if (!out.contains(key)) out.emplace(key, StoredEntry{key, std::string(ValueTypeName(entry.type)), std::nullopt});
  }
  std::vector<StoredEntry> list;
  for (auto& [key, entry] : out) list.push_back(std::move(entry));
  return list;
}

std::optional<StoredEntry> SqliteObscuredStore::Find(std::string_view key) const {
  if (usable() && !broken_) Refresh();
  const auto row = table_.Find(db_.get(), key);
  const auto* entry = usable() && !broken_ ? index_.Find(key) : nullptr;
  if (!row && !entry) return std::nullopt;
  // The type shown is the row's own when there is a row, even if the index expects another; Check
  // then leaves the value empty.
  const std::string type = row ? row->type : std::string(ValueTypeName(entry->type));
  if (!usable() || broken_) return StoredEntry{std::string(key), type, std::nullopt};
  return StoredEntry{std::string(key), type, Check(key, entry, row).value};
}

}  // namespace zt::platform
