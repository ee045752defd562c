/*
 * Turns an opponent's name into the texts of the turn-name labels. The name is decoded into
 * characters that remember their byte offsets, so trimming, filtering, measuring and cutting work
 * on whole characters. InputOpponentTurnUsername cleans the name, measures it by converting one
 * character at a time to Shift_JIS, and picks the label by that length and the language.
 */
#include "match/profile/turn_name_labels.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace zt::match {

namespace {

// One decoded character and where it sits in the UTF-8 text.
struct Char {
  char32_t code;
  size_t begin, size;
};

// Malformed bytes come out as single-byte characters with code U+FFFD.
std::vector<Char> Decode(std::string_view s) {
  std::vector<Char> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    // The lead byte gives the length: 0xE3 is 1110 0011 in binary, so its character takes three
    // bytes. 0 marks a byte that cannot start a character.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t code = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = n != 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) {
      const auto c = static_cast<uint8_t>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      code = (code << 6) | (c & 0x3F);
    }
    // Only one byte is skipped, so decoding picks up again at the very next byte: 0xE3 followed by
    // "A" gives U+FFFD and then "A".
    if (!ok) {
      out.push_back({U'\uFFFD', i, 1});
      ++i;
      continue;
    }
    out.push_back({code, i, n});
    i += n;
  }
  return out;
}

bool IsTrimmedSpace(char32_t c) {
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == U'\u0085' || c == U'\u00A0' || c == U'\u1680' ||
         (c >= U'\u2000' && c <= U'\u200A') || c == U'\u2028' || c == U'\u2029' || c == U'\u202F' ||
         c == U'\u205F' || c == U'\u3000';
}

// A converter from UTF-8 to Shift_JIS, opened once per thread.
class ShiftJisEncoder {
 public:
  ShiftJisEncoder() : cd_(iconv_open("SHIFT_JIS", "UTF-8")) {}
  ~ShiftJisEncoder() {
    if (ok()) iconv_close(cd_);
  }
  ShiftJisEncoder(const ShiftJisEncoder&) = delete;
  ShiftJisEncoder& operator=(const ShiftJisEncoder&) = delete;

  // Bytes of one character in Shift_JIS, or 0 when it has no Shift_JIS form.
  size_t Bytes(std::string_view utf8) {
    if (!ok()) return 0;
    // Clears any state left by the previous character, whose conversion may have failed.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Room for one character as Decode cuts it; callers must not pass more than four bytes.
    char in[4] = {}, out[8] = {};
    std::copy(utf8.begin(), utf8.end(), in);
    char* inp = in;
    char* outp = out;
    size_t inLeft = utf8.size(), outLeft = sizeof out;
    if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) return 0;
    return sizeof out - outLeft;
  }

 private:
  // When iconv could not open the converter, Bytes gives 0 and CharBytes counts one byte per
  // character.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

size_t CharBytes(std::string_view utf8) {
  thread_local ShiftJisEncoder encoder;
  const size_t n = encoder.Bytes(utf8);
  return n == 0 ? 1 : n;
}

}  // namespace

size_t ShiftJisLength(std::string_view text) {
  size_t total = 0;
  for (const Char& c : Decode(text)) total += CharBytes(text.substr(c.begin, c.size));
  return total;
}

std::string CleanTurnName(std::string_view name) {
  const std::vector<Char> chars = Decode(name);
  size_t first = 0, last = chars.size();
  while (first < last && IsTrimmedSpace(chars[first].code)) ++first;
  while (last > first && IsTrimmedSpace(chars[last - 1].code)) --last;
  std::string out;
  for (size_t i = first; i < last; ++i) {
    const Char& c = chars[i];
    if (c.code == U'\uFDFD' || c.code > 0xFFFF) continue;
    out += name.substr(c.begin, c.size);
  }
  return out;
}

TurnNameLabels InputOpponentTurnUsername(std::string_view opponentUsername, core::MRXLanguage language) {
  using core::MRXLanguage;
  std::string s = CleanTurnName(opponentUsername);
  const bool japanese = language == MRXLanguage::Japanese;
  const bool korean = language == MRXLanguage::Korean;
  TurnNameLabels labels;
  // Seven full-width kana make 14 bytes and take the suffix on the first label; eight make 16 and
  // go on to the long form.
  if (ShiftJisLength(s) < kShortTurnNameBytes) {
    labels.first = s + (japanese ? "さんの番" : korean ? "" : "'s turn");
    labels.clearSecondTurn = true;
    return labels;
  }
  // Cut whole characters from the end until the name fits the wide label.
  std::vector<Char> chars = Decode(s);
  // The offsets in chars stay valid because s only loses its tail. Twelve full-width kana, 24
  // bytes, lose one and stop at 22.
  while (ShiftJisLength(s) > kLongTurnNameBytes && !chars.empty()) {
    s.resize(chars.back().begin);
    chars.pop_back();
  }
  if (!japanese && !korean) s += "'s ";
  // Korean keeps even a long name on the first label, without a suffix.
  if (korean) {
    labels.first = s;
    labels.clearSecondTurn = true;
  } else {
    labels.second = s;
  }
  return labels;
}

}  // namespace zt::match
