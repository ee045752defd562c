// The friend menu's invitation: a room link for the keyword and the message that carries
// it, in the interface language.
#pragma once

#include <string>
#include <string_view>

#include "core/localisation/mrx_language.h"

namespace zt::title {

// `linkAddress` + "/room/" + the escaped keyword, and "?locale=en" for every language but
// Japanese. Everything but letters, digits and "-._~" is escaped, so a "?" or "#" typed in
// the keyword stays part of it.
std::string RoomLinkFor(std::string_view linkAddress, std::string_view keyword, core::MRXLanguage language);

// The room link as the menu shows it: the keyword readable rather than escaped, and cut
// with "…" past about `maxEms` font heights of width (Latin letters count about half).
std::string ShownRoomLink(std::string_view linkAddress, std::string_view keyword, float maxEms);

// Prefix, keyword, "」 ", link, then " \n" and the title's hashtags.
std::string InvitationMessage(std::string_view keyword, std::string_view link, core::MRXLanguage language);

}  // namespace zt::title
