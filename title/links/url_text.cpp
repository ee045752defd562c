/*
 * Converts between raw bytes and percent escapes, and checks text for whole UTF-8 and control
 * characters. The functions keep no state and work byte by byte. Unescaping does not check what it
 * produces, so the two checks belong after it, on the decoded text.
 */
#include "title/links/url_text.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

namespace zt::title {

namespace {

// The byte of the two hex digits after a "%", or nothing when they are not two hex digits.
std::optional<char> EscapedByte(std::string_view digits) {
  // The size test comes first because an escape at the end of the text arrives here with no digits
  // or one.
  if (digits.size() < 2 || !std::isxdigit(static_cast<unsigned char>(digits[0])) ||
      !std::isxdigit(static_cast<unsigned char>(digits[1])))
    return std::nullopt;
  unsigned value = 0;
  std::from_chars(digits.data(), digits.data() + 2, value, 16);
  return static_cast<char>(value);
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string UrlEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7f too. A
  // space, 0x20, becomes "%20".
  for (unsigned char c : text) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  return out;
}

Unescaped UrlUnescape(std::string_view text, bool plusIsSpace) {
  Unescaped out;
  out.text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // With "%" as the last character, i + 1 equals the size, which substr accepts and answers
      // with an empty view.
      const std::optional<char> byte = EscapedByte(text.substr(i + 1, 2));
      if (!byte) {
        out.complete = false;
        return out;
      }
      out.text += *byte;
      // Skips the two digits; the loop's own step passes the "%".
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out.text += ' ';
    } else {
      out.text += c;
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      length = 2;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      length = 3;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      length = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
      cp = (cp << 6) | (cc & 0x3f);
    }
    // The smallest code point that needs each length, indexed by length; entries 0 and 1 are
    // unused. C0 AF decodes to 0x2F, below 0x80, and is refused as overlong.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

bool HasControlCharacter(std::string_view text) {
  // Unsigned matters: as signed chars, the bytes of non-ASCII letters would be negative and count
  // as control characters.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace zt::title
