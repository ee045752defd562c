// Friend-room keywords: how a keyword is cleaned while it is typed, when it is entered and
// when it comes from a link, and whether it can name a room at all. The room service takes
// the keyword inside its version string, which has a byte limit and refuses control
// characters; a keyword past either would search for ever, so it is refused up front.
#pragma once

#include <string>
#include <string_view>

namespace zt::title {

// While typing: every ASCII space and "/" goes.
std::string TypedKeyword(std::string_view text);
// At entry: every ASCII space and ideographic space (U+3000) goes.
std::string EnteredKeyword(std::string_view text);
// From a room link, after unescaping: as while typing.
inline std::string LinkKeyword(std::string_view text) { return TypedKeyword(text); }

enum class KeywordProblem {
  None,
  TooLong,       // the version string would pass the room service's limit
  Unprintable,   // a control character
  NotText,       // not valid UTF-8
};

// Whether `keyword` can name a friend room whose bucket starts with `prefix` (the stored
// "FriendRoomConnectPrefix"); an event friend room's bucket is longer by its suffix.
KeywordProblem CheckKeyword(std::string_view keyword, std::string_view prefix, bool isEventFriendBattle);
// How many bytes of keyword that bucket still has room for.
size_t KeywordByteLimit(std::string_view prefix, bool isEventFriendBattle);

// The message the keyword field shows for a problem, in Japanese and English.
struct KeywordMessage {
  std::string_view jp;
  std::string_view en;
};
KeywordMessage MessageFor(KeywordProblem problem);

}  // namespace zt::title
