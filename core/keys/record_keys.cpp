/*
 * Builds the suffixes that tell one record scope from another and recognises them again in stored
 * names. Seasons, friend rooms and events each have their own prefix, and a leaderboard mode is
 * mapped to one of the season or event scopes. The builders and IsRecordScopeSuffix share the
 * prefixes and must change together, or LookUpKey no longer finds the keys that RecordKey makes.
 */
#include "core/keys/record_keys.h"

#include <array>

namespace zt::core::keys {

namespace {

struct EventScopeId {
  GameEventMode mode;
  std::string_view id;
};

constexpr std::array<EventScopeId, 7> kEvents = {{
    {GameEventMode::PandaEvent, "panda"},
    {GameEventMode::OnekindEvent, "onekind"},
    {GameEventMode::Cow2021Event, "cow2021"},
    {GameEventMode::XWEvent, "XW2021"},
    {GameEventMode::Cow2023Event, "cow2023"},
    {GameEventMode::IceEvent, "icemode"},
    {GameEventMode::DinosaurEvent, "dinosaur"},
}};

constexpr std::string_view kSeasonPrefix = "_Season";
constexpr std::string_view kFriendPrefix = "room";
constexpr std::string_view kEventPrefix = "event";

}  // namespace

std::optional<RecordScope> SeasonScope(int season) {
  if (season < kFirstSeason || season > kCurrentSeason) return std::nullopt;
  if (season == kFirstSeason) return RecordScope{};
  return RecordScope{std::string(kSeasonPrefix) + std::to_string(season)};
}

RecordScope Season7Scope() { return *SeasonScope(kCurrentSeason); }

RecordScope FriendScope(std::string_view keyword) { return {std::string(kFriendPrefix) + std::string(keyword)}; }

RecordScope EventScope(std::string_view eventId) { return {std::string(kEventPrefix) + std::string(eventId)}; }

std::string_view EventIdOf(GameEventMode mode) {
  for (const auto& e : kEvents)
    if (e.mode == mode) return e.id;
  return {};
}

// Season modes count down from the current season: value 2 gives 7 - 2 = 5, hence "_Season5". A
// mode that is neither a season nor in kEvents ends up with the bare suffix "event".
RecordScope RecordScopeOf(GameEventMode mode) {
  const auto m = static_cast<int>(mode);
  // Season7 = 0 .. Season1 = 6.
  if (m >= static_cast<int>(GameEventMode::Season7) && m <= static_cast<int>(GameEventMode::Season1))
    return *SeasonScope(kCurrentSeason - m);
  return EventScope(EventIdOf(mode));
}

bool IsRecordScopeSuffix(std::string_view suffix) {
  if (suffix.empty() || suffix.starts_with(kFriendPrefix) || suffix.starts_with(kEventPrefix)) return true;
  // Room for exactly one digit: "_Season7" has 7 + 1 characters, while "_Season10" is refused.
  // "_Season1" fails the digit test below, since season 1 uses the bare name.
  if (suffix.size() != kSeasonPrefix.size() + 1 || !suffix.starts_with(kSeasonPrefix)) return false;
  const char n = suffix.back();
  return n >= '2' && n <= '0' + kCurrentSeason;
}

}  // namespace zt::core::keys
