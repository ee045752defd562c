// The rules of the player's name in the profile editor. Names travel to the opponent and to
// the backend as UTF-16 on the phone, where characters outside the basic plane (emoji) are
// surrogate pairs that other devices mangle: they are removed while the player types, and
// U+FDFD (a ligature wider than any label) when the editing ends.
#pragma once

#include <string>
#include <string_view>

namespace zt::title {

inline constexpr std::string_view kDefaultProfileName = "No name";

// `utf8` without every character that UTF-16 writes with surrogates (U+10000 and above),
// without encoded surrogates themselves, and without bytes that are not UTF-8.
std::string RemoveSurrogates(std::string_view utf8);
// The name as stored at the end of editing: U+FDFD removed, white space (ASCII and Unicode,
// the ideographic space included) trimmed at both ends, "No name" when nothing is left.
std::string FinishedProfileName(std::string_view typed);

}  // namespace zt::title
