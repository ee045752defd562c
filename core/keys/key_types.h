// The kinds of stored key: a fixed name with its store, type and default (Key), a fixed
// name read with the caller's default, a name made at run time (records), a save-file list,
// a keychain string and a record base name. The keys themselves are in core/keys/keys.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/stores/stored_value.h"

namespace zt::core::keys {

using platform::StoreKind;
using platform::ValueType;

template <class T>
inline constexpr bool kIsStorable = std::is_same_v<T, int> || std::is_same_v<T, int64_t> ||
                                    std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                                    std::is_same_v<T, std::string_view>;

template <class T>
consteval ValueType ValueTypeOf() {
  if constexpr (std::is_same_v<T, int>) return ValueType::Int;
  else if constexpr (std::is_same_v<T, int64_t>) return ValueType::Long;
  else if constexpr (std::is_same_v<T, float>) return ValueType::Float;
  else if constexpr (std::is_same_v<T, bool>) return ValueType::Bool;
  else return ValueType::String;
}

// What a read gives back: strings as owned std::string, everything else as is.
template <class T>
using ReadResult = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;

// A key with a fixed name and default.
template <StoreKind S, class T>
struct Key {
  static_assert(kIsStorable<T>);
  static_assert(S == StoreKind::Preference || S == StoreKind::Obscured, "lists and keychain entries have their own key types");
  static_assert(S != StoreKind::Preference || (!std::is_same_v<T, int64_t> && !std::is_same_v<T, bool>),
                "the preference store holds int, float and string only");
  using Type = T;
  static constexpr StoreKind store = S;
  std::string_view name;
  T def;
};

// A key whose default is the caller's ("OrthographicSize": the camera's own size). Only
// ReadOr reads it.
template <StoreKind S, class T>
struct KeyWithoutDefault {
  using Type = T;
  static constexpr StoreKind store = S;
  std::string_view name;
};

// A key whose name is made at run time (record keys).
template <StoreKind S, class T>
struct NamedKey {
  using Type = T;
  static constexpr StoreKind store = S;
  std::string name;
  T def;
};

template <class T>
using PrefKey = Key<StoreKind::Preference, T>;
template <class T>
using ObscuredKey = Key<StoreKind::Obscured, T>;

// A save-file list of `T` (int or bool). Absent reads as an empty list; the store has no
// per-key delete (only the whole file goes).
template <class T>
struct SaveFileKey {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool>);
  using Element = T;
  std::string_view name;
};

// A keychain string; absent reads as nothing.
struct KeychainKey {
  std::string_view name;
};

// A record's base name; RecordKey (core/keys/record_keys.h) adds the scope suffix.
template <class T>
struct RecordBase {
  using Type = T;
  std::string_view name;
  T def;
};

}  // namespace zt::core::keys
