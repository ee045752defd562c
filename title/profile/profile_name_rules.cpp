/*
 * Decodes UTF-8 by hand into characters, drops those a name may not hold and joins the original
 * bytes of the rest. Both public functions go through Characters, which already skips malformed
 * bytes, so bad input shortens the name and is never reported. RemoveSurrogates leaves spaces
 * alone, while FinishedProfileName trims, supplies the default and does not itself remove
 * characters above U+FFFF.
 */
#include "title/profile/profile_name_rules.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zt::title {

namespace {

struct Decoded {
  char32_t code;
  size_t length;  // bytes; 1 for a byte that starts no valid character
  bool valid;
};

Decoded DecodeAt(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1, true};
  size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  // `least` is the smallest code that needs this length: C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  if ((lead & 0xE0) == 0xC0) { length = 2; code = lead & 0x1F; least = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; code = lead & 0x0F; least = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; code = lead & 0x07; least = 0x10000; }
  else return {0, 1, false};
  if (i + length > s.size()) return {0, 1, false};
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {0, 1, false};
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms and values past U+10FFFF are not characters.
  if (code < least || code > 0x10FFFF) return {0, length, false};
  return {code, length, true};
}

// DecodeAt accepts ED A0 80 as U+D800, so the second range is needed to drop it.
bool IsSurrogateWritten(char32_t code) { return code >= 0x10000 || (code >= 0xD800 && code <= 0xDFFF); }

// The characters .NET's Trim removes: Unicode White_Space.
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

struct Piece {
  char32_t code;
  std::string_view bytes;
};

std::vector<Piece> Characters(std::string_view s) {
  std::vector<Piece> out;
  for (size_t i = 0; i < s.size();) {
    const Decoded d = DecodeAt(s, i);
    if (d.valid) out.push_back({d.code, s.substr(i, d.length)});
    // The length is at least 1 even for a bad byte, so the loop advances.
    i += d.length;
  }
  return out;
}

}  // namespace

std::string RemoveSurrogates(std::string_view utf8) {
  std::string out;
  for (const Piece& p : Characters(utf8))
    if (!IsSurrogateWritten(p.code)) out += p.bytes;
  return out;
}

std::string FinishedProfileName(std::string_view typed) {
  std::vector<Piece> kept;
  for (const Piece& p : Characters(typed))
    if (p.code != 0xFDFD) kept.push_back(p);
  // A name of spaces ends with first == last and becomes the default.
  size_t first = 0, last = kept.size();
  while (first < last && IsWhiteSpace(kept[first].code)) ++first;
  while (last > first && IsWhiteSpace(kept[last - 1].code)) --last;
  std::string out;
  for (size_t i = first; i < last; ++i) out += kept[i].bytes;
  return out.empty() ? std::string(kDefaultProfileName) : out;
}

}  // namespace zt::title
