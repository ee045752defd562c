/*
 * Walks the input one decoded character at a time, copying it or appending an escape to the
 * result.
 */
#include "rooms/log_text.h"

#include <cstdint>
#include <cstdio>

#include "rooms/utf8.h"

namespace zt::server {

std::string LogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char buf[16];
  while (!text.empty()) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8(text, cp);
    if (len == 0 || cp < 0x20 || cp == 0x7F) {
      // Only one byte is consumed, so decoding resumes at the very next byte: a stray 0xFF becomes
      // \xFF and the text behind it is kept.
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[0])));
      out += buf;
      text.remove_prefix(1);
      continue;
    }
    if ((cp >= 0x80 && cp <= 0x9F) || IsBidiControl(cp)) {
      std::snprintf(buf, sizeof buf, "\\u{%04X}", static_cast<unsigned>(cp));
      out += buf;
    } else if (cp == '\\') {
      out += "\\\\";
    } else {
      out.append(text.substr(0, len));
    }
    text.remove_prefix(len);
  }
  return out;
}

}  // namespace zt::server
