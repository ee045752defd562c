// Store-neutral names for what a key holds: which of the four stores, which value type,
// and a tagged value. Support tools and the key index use these to list, print and write
// any key without knowing its C++ type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zt::platform {

struct Stores;

enum class StoreKind { Preference, Obscured, SaveFile, Keychain };

enum class ValueType { Int, Long, Float, Bool, String, IntList, BoolList };

// One alternative per ValueType, in the same order.
using StoredValue = std::variant<int, int64_t, float, bool, std::string, std::vector<int>, std::vector<bool>>;

// A key as found in a store. `type` is the stored type name, whatever a hand edit left
// there; `value` is empty when the stored bytes cannot be read back as that type (an
// obscured value that fails to authenticate, a list edited into nonsense, an unknown type).
struct StoredEntry {
  std::string key;
  std::string type;
  std::optional<StoredValue> value;
};

// Listing for support tools; the game itself never enumerates a store.
class ListableStore {
 public:
  virtual ~ListableStore() = default;
  virtual std::vector<StoredEntry> Entries() const = 0;  // ordered by key, byte-wise
  virtual std::optional<StoredEntry> Find(std::string_view key) const = 0;
};

// "pref", "obscured", "savefile", "keychain": the names the store tool prints and accepts.
std::string_view StoreKindName(StoreKind kind);
std::optional<StoreKind> StoreKindFromName(std::string_view name);

// "int", "long", "float", "bool", "string", "int-list", "bool-list".
std::string_view ValueTypeName(ValueType type);
std::optional<ValueType> ValueTypeFromName(std::string_view name);
ValueType TypeOf(const StoredValue& value);

// Whether a store can hold the type at all (the preference store has no bool, ...).
bool StoreHoldsType(StoreKind store, ValueType type);

// Text forms: ints and floats as the shortest exact decimal, bools as true/false, lists as
// JSON arrays. Strings are JSON-quoted when `quoteStrings` (unambiguous listings), raw
// otherwise (one value printed for a script).
std::string FormatValue(const StoredValue& value, bool quoteStrings);
// Parses `text` as `type` (strings are taken as they are); empty on a malformed value.
std::optional<StoredValue> ParseValue(ValueType type, std::string_view text);

// Reads one key the way the game does: through the store's typed getter with `def` as the
// default (its alternative picks the getter). Save-file lists ignore `def`: absent is empty.
// Writes go through the typed setters and save the obscured store at once. A type the
// store cannot hold is refused: `def` back, or false.
StoredValue ReadStoredValue(const Stores& stores, StoreKind store, std::string_view key, const StoredValue& def);
bool WriteStoredValue(Stores& stores, StoreKind store, std::string_view key, const StoredValue& value);

}  // namespace zt::platform
