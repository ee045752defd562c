/*
 * Stores integer and boolean lists by key in a SQLite file that is opened on demand. Reads,
 * listings and key checks ask Db for an existing file only, while saves let it create one. The
 * opened connection is kept in db_ and shared by later calls until DeleteFile drops it, after
 * which the next call opens afresh.
 */
#include "platform/stores/sqlite/sqlite_save_file_store.h"

#include <system_error>

#include "engine/log.h"

namespace zt::platform {

SqliteSaveFileStore::SqliteSaveFileStore(std::filesystem::path file, engine::Log& log)
    : file_(std::move(file)), table_("lists", "savefile", log) {}

sqlite::Database* SqliteSaveFileStore::Db(bool create) const {
  // A failed open leaves db_ null and is tried again on the next call, so a read before the first
  // save does not stop that save from creating the file. Once a connection is open, `create` has
  // no effect.
  if (!db_) db_ = sqlite::Database::Open(file_, table_.Schema(), sqlite::Durability::Normal, create, table_.log());
  return db_.get();
}

std::optional<StoredValue> SqliteSaveFileStore::Load(std::string_view key, ValueType type) const {
  // FindPlain keeps a missing key (no entry) apart from an unreadable one (an entry without a
  // value), so only the second is worth a warning.
  auto entry = table_.FindPlain(Db(false), key);
  if (!entry) return std::nullopt;
  if (!entry->value) {
    table_.log().Warning("savefile: \"" + std::string(key) + "\" cannot be read back; loaded as empty");
    return std::nullopt;
  }
  // A key holding the other list type counts as absent, without a warning. The check also keeps
  // std::get in the two loaders from throwing.
  if (TypeOf(*entry->value) != type) return std::nullopt;
  return entry->value;
}

bool SqliteSaveFileStore::KeyExists(std::string_view key) const { return table_.Has(Db(false), key); }

std::vector<int> SqliteSaveFileStore::LoadIntList(std::string_view key) const {
  auto v = Load(key, ValueType::IntList);
  return v ? std::get<std::vector<int>>(std::move(*v)) : std::vector<int>();
}

std::vector<bool> SqliteSaveFileStore::LoadBoolList(std::string_view key) const {
  auto v = Load(key, ValueType::BoolList);
  return v ? std::get<std::vector<bool>>(std::move(*v)) : std::vector<bool>();
}

void SqliteSaveFileStore::Save(std::string_view key, StoredValue value) { table_.WritePlain(Db(true), key, value); }

void SqliteSaveFileStore::SaveIntList(std::string_view key, const std::vector<int>& values) { Save(key, values); }

void SqliteSaveFileStore::SaveBoolList(std::string_view key, const std::vector<bool>& values) { Save(key, values); }

void SqliteSaveFileStore::DeleteFile() {
  db_.reset();  // closing first lets SQLite fold its side files away
  bool ok = true;
  // SQLite names its write-ahead log and shared-memory files by adding these suffixes to the
  // database path; the empty suffix is the database itself.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(file_.string() + suffix), ec);
    // Removing a file that does not exist sets no error, so deleting an absent save file still
    // counts as success. After a real error the remaining files are still tried.
    ok &= !ec;
  }
  if (ok) table_.log().Info("savefile: deleted");
  else table_.log().Error("savefile: could not delete " + file_.string());
}

std::vector<StoredEntry> SqliteSaveFileStore::Entries() const { return table_.AllPlain(Db(false)); }

std::optional<StoredEntry> SqliteSaveFileStore::Find(std::string_view key) const {
  return table_.FindPlain(Db(false), key);
}

}  // namespace zt::platform
