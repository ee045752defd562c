/*
 * Keeps string values by key in a plain table and passes its calls straight to it; if the file did
 * not open, db_ is null, reads find nothing and writes change nothing.
 */
#include "platform/stores/sqlite/sqlite_keychain.h"

namespace zt::platform {

// Few writes, each one an identity or a ban flag: every commit is synced.
SqliteKeychain::SqliteKeychain(const std::filesystem::path& file, engine::Log& log)
    : table_("keychain", "keychain", log),
      db_(sqlite::Database::Open(file, table_.Schema(), sqlite::Durability::Full, true, log)) {}

std::optional<std::string> SqliteKeychain::Get(std::string_view key) const {
  // ReadPlain answers only with the type asked for, so a row of another type reads as absent and
  // std::get below cannot throw.
  auto v = table_.ReadPlain(db_.get(), key, ValueType::String);
  if (!v) return std::nullopt;
  return std::get<std::string>(std::move(*v));
}

void SqliteKeychain::Set(std::string_view key, std::string_view value) {
  table_.WritePlain(db_.get(), key, std::string(value));
}

void SqliteKeychain::Delete(std::string_view key) { table_.Delete(db_.get(), key); }

std::vector<StoredEntry> SqliteKeychain::Entries() const { return table_.AllPlain(db_.get()); }

std::optional<StoredEntry> SqliteKeychain::Find(std::string_view key) const { return table_.FindPlain(db_.get(), key); }

}  // namespace zt::platform
