// Outside text (version strings, room, method and property names) made safe for a log
// line: what a terminal or log viewer could misread is shown as an escape instead.
#pragma once

#include <string>
#include <string_view>

namespace zt::server {

// Bytes that are not valid UTF-8 and ASCII controls become \xNN; C1 controls and the
// bidirectional formatting characters (which reorder the rest of a line on screen)
// become \u{NNNN}; a backslash is doubled so an escape in the input cannot pass for ours.
std::string LogText(std::string_view text);

}  // namespace zt::server
