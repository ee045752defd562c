// Percent escapes of link text: escaping a keyword into a room link's path, and reading
// escapes back. Decoding stops at the first escape that is not two hex digits, so a link
// with a broken escape is used as far as it decodes.
#pragma once

#include <string>
#include <string_view>

namespace zt::title {

// Every byte but the unreserved ASCII letters, digits and "-._~" as %XX (upper-case hex).
std::string UrlEscape(std::string_view text);

struct Unescaped {
  std::string text;
  bool complete = true;  // false: a broken escape cut the text short
};
// "%41b" reads "Ab"; with `plusIsSpace` (query values) "+" reads " ".
Unescaped UrlUnescape(std::string_view text, bool plusIsSpace = false);

// Whole UTF-8 sequences only: no stray continuation bytes, overlong forms or surrogates.
bool IsValidUtf8(std::string_view text);
// Any byte below 0x20 or DEL: a control character in a name, label or log line.
bool HasControlCharacter(std::string_view text);

}  // namespace zt::title
