/*
 * Copies published room properties into a PlayerInfo, passing each field's present value as the
 * lookup's default; only the name is handled apart.
 */
#include "match/profile/player_info.h"

namespace zt::match {

namespace {

template <class T>
void Take(const platform::Properties& p, std::string_view key, T& field) {
  field = platform::GetProperty<T>(p, key, field);
}

}  // namespace

void FillPlayerInfo(PlayerInfo& info, const platform::Properties& p) {
  // Take would keep an earlier name, and `username` has to tell an unpublished name from an empty
  // one. A value that is not a string gives null here and counts as unpublished.
  const auto name = p.find("userName");
  const std::string* text = name == p.end() ? nullptr : std::get_if<std::string>(&name->second);
  info.username = text ? std::optional<std::string>(*text) : std::nullopt;
  Take(p, "userId", info.userid);
  Take(p, "rating", info.rate);
  Take(p, "totalWin", info.totalwin);
  Take(p, "totalLose", info.totallose);
  Take(p, "rensyo", info.rensyo);
  Take(p, "os", info.os);
  Take(p, "playfabid", info.playfabid);
  Take(p, "kirewin", info.kirewin);
  Take(p, "versionStr", info.appversion);
  Take(p, "mrxid_user_ban", info.mrxid_user_ban);
}

}  // namespace zt::match
