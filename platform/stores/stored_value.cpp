/*
 * Converts between tagged values, their text forms and the typed calls of the four stores. The
 * position of an alternative in StoredValue, the number of its ValueType and its index in the name
 * table are one and the same, which lets tags, names and values be turned into each other by
 * casts. Reading and writing first ask StoreHoldsType whether the store can take the type, and the
 * later branches rely on that answer when they unpack the variant.
 */
#include "platform/stores/stored_value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/stores/stores.h"

namespace zt::platform {

namespace {

// Indexed by StoreKind, so the order must follow the enum; a new store needs its name at the
// matching position.
constexpr std::array<std::string_view, 4> kStoreNames = {"pref", "obscured", "savefile", "keychain"};
// Indexed by ValueType in enum order. For example, a float is alternative 2 of StoredValue,
// ValueType::Float is 2, and entry 2 here is "float".
constexpr std::array<std::string_view, 7> kTypeNames = {"int",    "long",     "float",    "bool",
                                                        "string", "int-list", "bool-list"};

template <class Names>
std::optional<size_t> IndexOf(const Names& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return std::nullopt;
}

// Accepts text only if the whole of it is one number: "12" parses, while "12x" stops at the x and
// is refused, as are "", " 12" and "+12". A number out of range for T is refused through the error
// code.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T v{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  // from_chars reads "inf" and "nan" as valid floating-point numbers, so they have to be turned
  // away separately.
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  return v;
}

// Without a format or precision, to_chars writes the shortest text that parses back to the same
// value, so 0.1f gives "0.1". It does not depend on the locale, and 64 characters leave ample room
// for the types used here.
template <class T>
std::string NumberText(T v) {
  std::array<char, 64> buf{};
  auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return ec == std::errc() ? std::string(buf.data(), ptr) : std::string();
}

// Takes the list whole or not at all: one element of the wrong kind voids it. "[]" is a valid
// empty list, distinct from the empty optional that marks malformed text.
std::optional<StoredValue> ParseList(ValueType type, std::string_view text) {
  // With exceptions off, malformed JSON yields a discarded value, which is not an array and so
  // fails the next check.
  const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_array()) return std::nullopt;
  if (type == ValueType::BoolList) {
    std::vector<bool> out;
    for (const auto& e : json) {
      if (!e.is_boolean()) return std::nullopt;
      out.push_back(e.get<bool>());
    }
    return out;
  }
  std::vector<int> out;
  for (const auto& e : json) {
    // The JSON parser treats 1.0 as floating point, so "[1.0]" is refused even though its value is
    // whole.
    if (!e.is_number_integer()) return std::nullopt;
    const auto v = e.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    out.push_back(static_cast<int>(v));
  }
  return out;
}

}  // namespace

// The index is not checked, so `kind` must be one of the declared enumerators.
std::string_view StoreKindName(StoreKind kind) { return kStoreNames[static_cast<size_t>(kind)]; }

std::optional<StoreKind> StoreKindFromName(std::string_view name) {
  if (auto i = IndexOf(kStoreNames, name)) return static_cast<StoreKind>(*i);
  return std::nullopt;
}

std::string_view ValueTypeName(ValueType type) { return kTypeNames[static_cast<size_t>(type)]; }

std::optional<ValueType> ValueTypeFromName(std::string_view name) {
  if (auto i = IndexOf(kTypeNames, name)) return static_cast<ValueType>(*i);
  return std::nullopt;
}

// Holds only while the variant's alternatives and the enumerators of ValueType keep the same
// order.
ValueType TypeOf(const StoredValue& value) { return static_cast<ValueType>(value.index()); }

bool StoreHoldsType(StoreKind store, ValueType type) {
  switch (store) {
    case StoreKind::Preference:
      return type == ValueType::Int || type == ValueType::Float || type == ValueType::String;
    case StoreKind::Obscured:
      return type != ValueType::IntList && type != ValueType::BoolList;
    case StoreKind::SaveFile:
      return type == ValueType::IntList || type == ValueType::BoolList;
    case StoreKind::Keychain:
      return type == ValueType::String;
  }
  // Reached only by a number outside the enum; the switch has no default, so compilers can warn
  // when a new store is not handled.
  return false;
}

// Numbers, bools and lists are written so that ParseValue can read them back, except for
// non-finite floats, which it refuses. A quoted string does not make that round trip, since
// ParseValue would keep the quotes as part of the value.
std::string FormatValue(const StoredValue& value, bool quoteStrings) {
  struct Visitor {
    bool quote;
    std::string operator()(int v) const { return NumberText(v); }
    std::string operator()(int64_t v) const { return NumberText(v); }
    std::string operator()(float v) const { return NumberText(v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(const std::string& v) const {
      // Replacement of bad UTF-8 keeps the dump printable whatever a string holds.
      return quote ? nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : v;
    }
    std::string operator()(const std::vector<int>& v) const { return nlohmann::json(v).dump(); }
    std::string operator()(const std::vector<bool>& v) const { return nlohmann::json(v).dump(); }
  };
  return std::visit(Visitor{quoteStrings}, value);
}

std::optional<StoredValue> ParseValue(ValueType type, std::string_view text) {
  switch (type) {
    case ValueType::Int:
      if (auto v = ParseNumber<int>(text)) return StoredValue{*v};
      return std::nullopt;
    case ValueType::Long:
      if (auto v = ParseNumber<int64_t>(text)) return StoredValue{*v};
      return std::nullopt;
    case ValueType::Float:
      if (auto v = ParseNumber<float>(text)) return StoredValue{*v};
      return std::nullopt;
    case ValueType::Bool:
      // Both spellings are accepted on input, but FormatValue writes only the words. The match is
      // exact, so "True" is malformed.
      if (text == "true" || text == "1") return StoredValue{true};
      if (text == "false" || text == "0") return StoredValue{false};
      return std::nullopt;
    case ValueType::String:
      return StoredValue{std::string(text)};
    case ValueType::IntList:
    case ValueType::BoolList:
      return ParseList(type, text);
  }
  return std::nullopt;
}

StoredValue ReadStoredValue(const Stores& stores, StoreKind store, std::string_view key, const StoredValue& def) {
  const ValueType type = TypeOf(def);
  // Past this check the type is known to fit the store, so the final unguarded std::get in each
  // branch cannot meet a wrong alternative.
  if (!StoreHoldsType(store, type)) return def;
  switch (store) {
    case StoreKind::Preference: {
      const PreferenceStore& s = *stores.prefs;
      if (type == ValueType::Int) return s.GetInt(key, std::get<int>(def));
      if (type == ValueType::Float) return s.GetFloat(key, std::get<float>(def));
      return s.GetString(key, std::get<std::string>(def));
    }
    case StoreKind::Obscured: {
      const ObscuredStore& s = *stores.obscured;
      switch (type) {
        case ValueType::Int: return s.GetInt(key, std::get<int>(def));
        case ValueType::Long: return s.GetLong(key, std::get<int64_t>(def));
        case ValueType::Float: return s.GetFloat(key, std::get<float>(def));
        case ValueType::Bool: return s.GetBool(key, std::get<bool>(def));
        // Only String can arrive here, because the two list types were refused above.
        default: return s.GetString(key, std::get<std::string>(def));
      }
    }
    case StoreKind::SaveFile:
      if (type == ValueType::IntList) return stores.saveFile->LoadIntList(key);
      return stores.saveFile->LoadBoolList(key);
    case StoreKind::Keychain:
      return stores.keychain->Get(key).value_or(std::get<std::string>(def));
  }
  return def;
}

// True means the type fitted and the setter was called; whether the store managed to keep the
// value is not reported back.
bool WriteStoredValue(Stores& stores, StoreKind store, std::string_view key, const StoredValue& value) {
  if (!StoreHoldsType(store, TypeOf(value))) return false;
  switch (store) {
    case StoreKind::Preference:
      if (auto* i = std::get_if<int>(&value)) stores.prefs->SetInt(key, *i);
      else if (auto* f = std::get_if<float>(&value)) stores.prefs->SetFloat(key, *f);
      else stores.prefs->SetString(key, std::get<std::string>(value));
      return true;
    case StoreKind::Obscured: {
      ObscuredStore& s = *stores.obscured;
      // The visitor must compile for every alternative, so a list matches none of the branches and
      // does nothing. StoreHoldsType has already refused lists by this point.
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) s.SetInt(key, v);
            else if constexpr (std::is_same_v<T, int64_t>) s.SetLong(key, v);
            else if constexpr (std::is_same_v<T, float>) s.SetFloat(key, v);
            else if constexpr (std::is_same_v<T, bool>) s.SetBool(key, v);
            else if constexpr (std::is_same_v<T, std::string>) s.SetString(key, v);
          },
          value);
      s.Save();
      return true;
    }
    case StoreKind::SaveFile:
      if (auto* ints = std::get_if<std::vector<int>>(&value)) stores.saveFile->SaveIntList(key, *ints);
      else stores.saveFile->SaveBoolList(key, std::get<std::vector<bool>>(value));
      return true;
    case StoreKind::Keychain:
      stores.keychain->Set(key, std::get<std::string>(value));
      return true;
  }
  return false;
}

}  // namespace zt::platform
