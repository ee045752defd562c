/*
 * Sorts an incoming link into a partner link, a room link, some other link, or a refusal with its
 * reason. ParseLink first tests the whole text for length, control characters and UTF-8, then the
 * scheme, so the later steps work on text that has passed those tests. The partner test comes
 * before the room test and reads its values through LinkQuery; a room link gives its keyword from
 * the path. Nothing is stored here: the result is all the caller gets.
 */
#include "title/links/friend_link.h"

#include <algorithm>
#include <cctype>

#include "title/friend/friend_keyword.h"
#include "title/links/url_text.h"

namespace zt::title {

namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr std::string_view kRoomPath = "/room/";

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is defined only for unsigned char values and EOF, hence the parameter type; bytes of
  // Japanese text could otherwise be negative.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == Lower(prefix);
}

// The part after "scheme://" up to the first "/", "?" or "#".
std::string_view Authority(std::string_view link) {
  const size_t start = link.find(kSchemeEnd);
  if (start == std::string_view::npos) return {};
  const std::string_view rest = link.substr(start + kSchemeEnd.size());
  return rest.substr(0, rest.find_first_of("/?#"));
}

// Everything before the "?" or "#" that ends a path.
std::string_view PathPart(std::string_view text) { return text.substr(0, text.find_first_of("?#")); }

}  // namespace

// An empty map means no parameters, nullopt a query that cannot be used. "a=1&&b" gives a as "1"
// and b as an empty value; "a=1&a=2" gives nullopt, since a name may come only once.
std::optional<std::map<std::string, std::string>> LinkQuery(std::string_view link) {
  std::map<std::string, std::string> params;
  const size_t question = link.find('?');
  if (question == std::string_view::npos) return params;
  std::string_view query = link.substr(question + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    const Unescaped name = UrlUnescape(pair.substr(0, eq), true);
    const Unescaped value = UrlUnescape(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), true);
    if (!name.complete || !value.complete || value.text.size() > kMaxLinkValueBytes ||
        HasControlCharacter(name.text) || HasControlCharacter(value.text) || !IsValidUtf8(value.text))
      return std::nullopt;
    if (!params.emplace(name.text, value.text).second) return std::nullopt;
  }
  return params;
}

ParsedLink ParseLink(std::string_view link, const LinkSettings& settings) {
  if (link.size() > kMaxLinkBytes) return RefusedLink{"longer than " + std::to_string(kMaxLinkBytes) + " bytes"};
  if (HasControlCharacter(link)) return RefusedLink{"a control character"};
  if (!IsValidUtf8(link)) return RefusedLink{"not UTF-8"};
  const size_t schemeEnd = link.find(kSchemeEnd);
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return RefusedLink{"no scheme"};
  const std::string scheme = Lower(link.substr(0, schemeEnd));
  const bool web = scheme == "https" || scheme == "http";
  if (!web && scheme != Lower(settings.appScheme)) return RefusedLink{"the scheme \"" + scheme + "\" is not the game's"};

  const std::string host = Lower(Authority(link));
  // Only the part between the scheme and the path is searched, so the marker in a path or query
  // does not make a partner link. An empty marker turns partner links off; without that test, find
  // would match every https link.
  if (scheme == "https" && !settings.partnerLinkMarker.empty() &&
      host.find(Lower(settings.partnerLinkMarker)) != std::string::npos) {
    const auto query = LinkQuery(link);
    if (!query) return RefusedLink{"malformed query parameters"};
    PartnerLink partner;
    auto value = [&](const char* name) {
      const auto it = query->find(name);
      return it == query->end() ? std::optional<std::string>{} : std::optional<std::string>{it->second};
    };
    // Only the room id keeps absent apart from empty; the other two become "" when absent.
    partner.roomId = value("room_id");
    partner.userId = value("gtv_user_id").value_or("");
    partner.matchId = value("gtv_match_id").value_or("");
    return partner;
  }

  const std::string webRoom = settings.gameLinkAddress + std::string(kRoomPath);
  const std::string appRoom = settings.appScheme + std::string(kSchemeEnd) + "room/";
  size_t keywordAt = std::string_view::npos;
  if (web && !settings.gameLinkAddress.empty() && StartsWithNoCase(link, webRoom)) keywordAt = webRoom.size();
  if (!web && StartsWithNoCase(link, appRoom)) keywordAt = appRoom.size();
  if (keywordAt == std::string_view::npos) return OtherLink{};
  // The room part ends where the query begins: a shared link carries "?locale=en".
  Unescaped room = UrlUnescape(PathPart(link.substr(keywordAt)));
  // A broken escape ends the keyword; a character it cut in half goes with it.
  for (int i = 0; !room.complete && i < 3 && !IsValidUtf8(room.text); ++i) room.text.pop_back();
  // The trimming above takes off three bytes at most, which is what remains of a four-byte
  // character missing its last one; text that is still not UTF-8 is refused below.
  if (HasControlCharacter(room.text)) return RefusedLink{"a control character in the keyword"};
  if (!IsValidUtf8(room.text)) return RefusedLink{"a keyword that is not UTF-8"};
  return RoomLink{LinkKeyword(room.text)};
}

}  // namespace zt::title
