// The table of every fixed key and record base with its store, type and default, for tools
// and code that walks all keys (the store tool, backups, erase checks). It is made from the
// same list as the typed constants, and the compiler checks that each constant has its row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/keys/key_types.h"
#include "core/keys/keys.h"
#include "core/keys/record_keys.h"
#include "platform/stores/stored_value.h"

namespace zt::core::keys {

// A default as the table holds it: monostate where there is none to give (a caller's
// default, an empty save-file list, an absent keychain entry).
using KeyDefault = std::variant<std::monostate, int, int64_t, float, bool, std::string_view>;

struct KeyInfo {
  std::string_view name;
  StoreKind store;
  ValueType type;
  KeyDefault def;
};

template <StoreKind S, class T>
constexpr KeyInfo Info(const Key<S, T>& k) {
  return {k.name, S, ValueTypeOf<T>(), KeyDefault{k.def}};
}
template <StoreKind S, class T>
constexpr KeyInfo Info(const KeyWithoutDefault<S, T>& k) {
  return {k.name, S, ValueTypeOf<T>(), KeyDefault{}};
}
template <class T>
constexpr KeyInfo Info(const SaveFileKey<T>& k) {
  return {k.name, StoreKind::SaveFile, std::is_same_v<T, int> ? ValueType::IntList : ValueType::BoolList, KeyDefault{}};
}
constexpr KeyInfo Info(const KeychainKey& k) { return {k.name, StoreKind::Keychain, ValueType::String, KeyDefault{}}; }

template <class T>
constexpr KeyInfo Info(const RecordBase<T>& b) {
  return {b.name, StoreKind::Obscured, ValueTypeOf<T>(), KeyDefault{b.def}};
}

// Every fixed key once, in the list's order; the record keys are made from the bases below
// (see LookUpKey).
inline constexpr std::array kFixedKeys{
#define ZT_KEY(store, type, name, def) Info(name),
#define ZT_KEY_CALLER_DEFAULT(store, type, name) Info(name),
#define ZT_LIST_KEY(element, name) Info(name),
#define ZT_KEYCHAIN_KEY(name) Info(keychain::name),
#include "core/keys/key_list.def"
};

// The record bases, as the rows of their season-1 keys (the bare base names).
inline constexpr std::array kRecordBases{
#define ZT_RECORD_BASE(type, name, def) Info(name),
#include "core/keys/key_list.def"
};

namespace detail {

constexpr bool SameRow(const KeyInfo& a, const KeyInfo& b) {
  return a.name == b.name && a.store == b.store && a.type == b.type && a.def == b.def;
}

template <size_t N>
constexpr bool HasRow(const std::array<KeyInfo, N>& table, const KeyInfo& row) {
  for (const KeyInfo& k : table)
    if (SameRow(k, row)) return true;
  return false;
}

template <size_t N>
constexpr bool NoNameTwiceInAStore(const std::array<KeyInfo, N>& table) {
  for (size_t i = 0; i < N; ++i)
    for (size_t j = i + 1; j < N; ++j)
      if (table[i].name == table[j].name && table[i].store == table[j].store) return false;
  return true;
}

// Every constant of the list, checked against the table as the compiler sees both.
#define ZT_KEY(store, type, name, def) HasRow(kFixedKeys, Info(name)) &&
#define ZT_KEY_CALLER_DEFAULT(store, type, name) HasRow(kFixedKeys, Info(name)) &&
#define ZT_LIST_KEY(element, name) HasRow(kFixedKeys, Info(name)) &&
#define ZT_KEYCHAIN_KEY(name) HasRow(kFixedKeys, Info(keychain::name)) &&
#define ZT_RECORD_BASE(type, name, def) HasRow(kRecordBases, Info(name)) &&
inline constexpr bool kEveryConstantHasItsRow =
#include "core/keys/key_list.def"
    true;

}  // namespace detail

static_assert(detail::kEveryConstantHasItsRow, "a key of core/keys/key_list.def is missing from the key table");
static_assert(detail::NoNameTwiceInAStore(kFixedKeys), "a store lists the same key name twice");
static_assert(detail::NoNameTwiceInAStore(kRecordBases), "a record base is listed twice");
// The default as a store value: empty lists for the save file; nothing for a keychain
// entry or a caller-defaulted key.
std::optional<platform::StoredValue> DefaultValue(const KeyInfo& info);

// Every known key of that name: fixed keys ("ban" is in the obscured store and in the
// keychain) and record keys ("RatingMax_Season7", "Ratingroomabc"). The `name` of a record
// match views the argument.
std::vector<KeyInfo> LookUpKey(std::string_view name);

}  // namespace zt::core::keys
