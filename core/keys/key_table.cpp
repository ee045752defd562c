/*
 * Turns a table row's default into a store value, and finds the rows a stored name can belong to
 * by exact match or as record base plus scope suffix.
 */
#include "core/keys/key_table.h"

namespace zt::core::keys {

std::optional<platform::StoredValue> DefaultValue(const KeyInfo& info) {
  // Lists hold monostate in the table, so they must be answered before the visit, which would
  // return nothing for them.
  if (info.type == ValueType::IntList) return std::vector<int>();
  if (info.type == ValueType::BoolList) return std::vector<bool>();
  return std::visit(
      [](const auto& v) -> std::optional<platform::StoredValue> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return std::nullopt;
        else if constexpr (std::is_same_v<T, std::string_view>) return std::string(v);
        else return v;
      },
      info.def);
}

std::vector<KeyInfo> LookUpKey(std::string_view name) {
  std::vector<KeyInfo> found;
  for (const KeyInfo& k : kFixedKeys)
    if (k.name == name) found.push_back(k);
  for (KeyInfo base : kRecordBases) {
    // "RatingMax_Season7" also starts with "Rating", but "Max_Season7" is no scope suffix, so that
    // base is passed over.
    if (name.starts_with(base.name) && IsRecordScopeSuffix(name.substr(base.name.size()))) {
      base.name = name;
      found.push_back(base);
    }
  }
  return found;
}

}  // namespace zt::core::keys
