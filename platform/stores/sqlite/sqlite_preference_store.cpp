/*
 * Keeps typed preferences as rows of a SQLite table, with the row handling left to table_ and the
 * connection held in db_. The typed getters go through Read, which asks the table for one value
 * type, and they return the caller's default when nothing comes back. Setters, deletes and
 * listings go straight to the table with the same connection.
 */
#include "platform/stores/sqlite/sqlite_preference_store.h"

namespace zt::platform {

// table_ must stay declared before db_: members are built in declaration order, and opening the
// database already asks table_ for its schema.
SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& file, engine::Log& log)
    : table_("prefs", "prefs", log),
      db_(sqlite::Database::Open(file, table_.Schema(), sqlite::Durability::Normal, true, log)) {}

// The getters unpack the result with an unguarded std::get, so a value returned here must hold the
// alternative named by `type`; a different one would throw.
std::optional<StoredValue> SqlitePreferenceStore::Read(std::string_view key, ValueType type) const {
  return table_.ReadPlain(db_.get(), key, type);
}

int SqlitePreferenceStore::GetInt(std::string_view key, int def) const {
  auto v = Read(key, ValueType::Int);
  return v ? std::get<int>(*v) : def;
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float def) const {
  auto v = Read(key, ValueType::Float);
  return v ? std::get<float>(*v) : def;
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view def) const {
  auto v = Read(key, ValueType::String);
  return v ? std::get<std::string>(std::move(*v)) : std::string(def);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) { table_.WritePlain(db_.get(), key, value); }

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) { table_.WritePlain(db_.get(), key, value); }

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  // StoredValue has no string_view alternative and the conversion to std::string is explicit, so
  // the copy is spelled out.
  table_.WritePlain(db_.get(), key, std::string(value));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const { return table_.Has(db_.get(), key); }

void SqlitePreferenceStore::DeleteKey(std::string_view key) { table_.Delete(db_.get(), key); }

void SqlitePreferenceStore::DeleteAll() { table_.Clear(db_.get()); }

std::vector<StoredEntry> SqlitePreferenceStore::Entries() const { return table_.AllPlain(db_.get()); }

std::optional<StoredEntry> SqlitePreferenceStore::Find(std::string_view key) const {
  return table_.FindPlain(db_.get(), key);
}

}  // namespace zt::platform
