// Typed reads and writes of the keys over a platform::Stores: each key reaches only its own
// store with its own type and default. Writes never save the obscured store by themselves:
// the writer saves after its batch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/keys/key_types.h"
#include "platform/stores/stores.h"

namespace zt::core::keys {

namespace detail {

// T picks the getter at compile time, and the last branch for each store is the string one.
// Preference has no branch for int64_t or bool because Key's static_assert rejects those types
// there. A string_view key comes back as an owned std::string, so the result does not depend on
// the lifetime of the default or the key.
template <StoreKind S, class T>
ReadResult<T> Get(const platform::Stores& stores, std::string_view name, T def) {
  if constexpr (S == StoreKind::Preference) {
    if constexpr (std::is_same_v<T, int>) return stores.prefs->GetInt(name, def);
    else if constexpr (std::is_same_v<T, float>) return stores.prefs->GetFloat(name, def);
    else return stores.prefs->GetString(name, def);
  } else {
    // Keeps a SaveFile or Keychain kind from being looked up in the obscured store. It depends on
    // S, so it is checked only where this branch is compiled.
    static_assert(S == StoreKind::Obscured);
    const platform::ObscuredStore& s = *stores.obscured;
    if constexpr (std::is_same_v<T, int>) return s.GetInt(name, def);
    else if constexpr (std::is_same_v<T, int64_t>) return s.GetLong(name, def);
    else if constexpr (std::is_same_v<T, float>) return s.GetFloat(name, def);
    else if constexpr (std::is_same_v<T, bool>) return s.GetBool(name, def);
    else return s.GetString(name, def);
  }
}

// Mirrors Get branch for branch, so a value is written with the same type it is read with. A new
// storable type needs its branch in both, or it drops into the string one.
template <StoreKind S, class T>
void Set(platform::Stores& stores, std::string_view name, T value) {
  if constexpr (S == StoreKind::Preference) {
    if constexpr (std::is_same_v<T, int>) stores.prefs->SetInt(name, value);
    else if constexpr (std::is_same_v<T, float>) stores.prefs->SetFloat(name, value);
    else stores.prefs->SetString(name, value);
  } else {
    static_assert(S == StoreKind::Obscured);
    platform::ObscuredStore& s = *stores.obscured;
    if constexpr (std::is_same_v<T, int>) s.SetInt(name, value);
    else if constexpr (std::is_same_v<T, int64_t>) s.SetLong(name, value);
    else if constexpr (std::is_same_v<T, float>) s.SetFloat(name, value);
    else if constexpr (std::is_same_v<T, bool>) s.SetBool(name, value);
    else s.SetString(name, value);
  }
}

// Tells an absent key from one that stores its default: Read gives 100 for coin_count in both
// cases.
template <StoreKind S>
bool Has(const platform::Stores& stores, std::string_view name) {
  return S == StoreKind::Preference ? stores.prefs->HasKey(name) : stores.obscured->HasKey(name);
}

template <StoreKind S>
void Remove(platform::Stores& stores, std::string_view name) {
  if constexpr (S == StoreKind::Preference) stores.prefs->DeleteKey(name);
  else stores.obscured->DeleteKey(name);
}

}  // namespace detail

// Value keys (fixed, run-time named, caller-defaulted).
template <StoreKind S, class T>
ReadResult<T> Read(const platform::Stores& stores, const Key<S, T>& key) {
  return detail::Get<S, T>(stores, key.name, key.def);
}
template <StoreKind S, class T>
ReadResult<T> Read(const platform::Stores& stores, const NamedKey<S, T>& key) {
  return detail::Get<S, T>(stores, key.name, key.def);
}
// The given default replaces any the key carries. KeyWithoutDefault has no def, so neither Read
// overload accepts it and this is its way in.
template <class K>
ReadResult<typename K::Type> ReadOr(const platform::Stores& stores, const K& key, typename K::Type def) {
  return detail::Get<K::store, typename K::Type>(stores, key.name, def);
}
// The value converts to the key's type at the call, so GameId can pass a std::string for a
// string_view key. Save-file and keychain keys have no Type member, which drops this template and
// leaves their own overloads.
template <class K>
void Write(platform::Stores& stores, const K& key, std::type_identity_t<typename K::Type> value) {
  detail::Set<K::store, typename K::Type>(stores, key.name, value);
}
template <class K>
bool Has(const platform::Stores& stores, const K& key) {
  return detail::Has<K::store>(stores, key.name);
}
// Needs K::store, so a SaveFileKey does not compile here; a RecordBase must first become a
// NamedKey through RecordKey.
template <class K>
void Delete(platform::Stores& stores, const K& key) {
  detail::Remove<K::store>(stores, key.name);
}

// Save-file lists.
template <class T>
std::vector<T> Read(const platform::Stores& stores, const SaveFileKey<T>& key) {
  if constexpr (std::is_same_v<T, int>) return stores.saveFile->LoadIntList(key.name);
  else return stores.saveFile->LoadBoolList(key.name);
}
// T is deduced from the key and the list together, so passing a std::vector<int> for a bool key
// does not compile.
template <class T>
void Write(platform::Stores& stores, const SaveFileKey<T>& key, const std::vector<T>& values) {
  if constexpr (std::is_same_v<T, int>) stores.saveFile->SaveIntList(key.name, values);
  else stores.saveFile->SaveBoolList(key.name, values);
}
template <class T>
bool Has(const platform::Stores& stores, const SaveFileKey<T>& key) {
  return stores.saveFile->KeyExists(key.name);
}

// Keychain strings.
inline std::optional<std::string> Read(const platform::Stores& stores, const KeychainKey& key) {
  return stores.keychain->Get(key.name);
}
inline void Write(platform::Stores& stores, const KeychainKey& key, std::string_view value) {
  stores.keychain->Set(key.name, value);
}
// An entry holding empty text still counts as present, whereas GameId treats an empty keychain
// identifier as missing and makes a new one.
inline bool Has(const platform::Stores& stores, const KeychainKey& key) { return stores.keychain->Get(key.name).has_value(); }
inline void Delete(platform::Stores& stores, const KeychainKey& key) { stores.keychain->Delete(key.name); }

}  // namespace zt::core::keys
