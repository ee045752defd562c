// Reading a link the deep-link plugin delivered: a partner-tournament link, a room link of
// the game's own, any other link, or one refused outright. Links come from outside the
// game, so the reading is strict: a bounded length, no control characters, whole UTF-8,
// only the schemes the game answers to, and query parameters that appear once each.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zt::title {

inline constexpr size_t kMaxLinkBytes = 2048;
inline constexpr size_t kMaxLinkValueBytes = 256;  // one query parameter, decoded

struct LinkSettings {
  std::string gameLinkAddress;    // "https://host": room links are this + "/room/" + keyword
  std::string appScheme;          // the app's own scheme: appScheme + "://room/" + keyword
  std::string partnerLinkMarker;  // a fixed piece of the partner's link host
};

struct PartnerLink {
  std::optional<std::string> roomId;  // "room_id"; without it the link does nothing
  std::string userId;                 // "gtv_user_id"
  std::string matchId;                // "gtv_match_id"
};
struct RoomLink {
  std::string keyword;  // unescaped, spaces and "/" removed
};
struct OtherLink {};
struct RefusedLink {
  std::string why;  // for the log line
};
using ParsedLink = std::variant<RefusedLink, OtherLink, RoomLink, PartnerLink>;

ParsedLink ParseLink(std::string_view link, const LinkSettings& settings);

// The decoded query parameters of a link ("a=1&b=x%20y" after the "?", up to any "#"); empty
// when a name repeats, a value is too long, or one holds a control character.
std::optional<std::map<std::string, std::string>> LinkQuery(std::string_view link);

}  // namespace zt::title
