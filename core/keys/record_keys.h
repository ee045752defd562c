// The record keys: a base name ("Rating") followed directly by the suffix of its record
// scope ("" for season 1, "_Season2" .. "_Season7", "room" + keyword, "event" + event id),
// all in the obscured store.
//
//   auto rating = keys::RecordKey(keys::Rating, keys::Season7Scope());  // "Rating_Season7"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/config/game_mode.h"
#include "core/keys/key_types.h"

namespace zt::core::keys {

#define ZT_RECORD_BASE(type, name, def) inline constexpr RecordBase<type> name{#name, def};
#include "core/keys/key_list.def"

struct RecordScope {
  std::string suffix;
  bool operator==(const RecordScope&) const = default;
};

inline constexpr int kFirstSeason = 1;
inline constexpr int kCurrentSeason = 7;  // the only rated scope that grows
// Season 1 is the bare base name, seasons 2 to 7 "_Season2" .. "_Season7"; nothing for
// other numbers.
std::optional<RecordScope> SeasonScope(int season);
RecordScope Season7Scope();
RecordScope FriendScope(std::string_view keyword);  // "room" + keyword
RecordScope EventScope(std::string_view eventId);   // "event" + id, e.g. "eventdinosaur"
// The scope of a season or event of the leaderboards and the backup.
RecordScope RecordScopeOf(GameEventMode mode);
// The event identifiers of the events that exist ("panda" .. "dinosaur").
std::string_view EventIdOf(GameEventMode mode);  // empty for a season

template <class T>
NamedKey<StoreKind::Obscured, T> RecordKey(const RecordBase<T>& base, const RecordScope& scope) {
  return {std::string(base.name) + scope.suffix, base.def};
}

// Whether `suffix` completes a record base name into a key of some scope.
bool IsRecordScopeSuffix(std::string_view suffix);

}  // namespace zt::core::keys
