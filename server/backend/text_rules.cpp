/*
 * Checks client text before it is accepted. Identifiers, keys, statistic names and avatar
 * addresses are tested byte by byte as ASCII, and the first rule broken supplies the message.
 * Display names may be any language, so they are decoded to code points, trimmed, measured and
 * screened, and then cut out of the original bytes.
 */
#include "server/backend/text_rules.h"

#include <cstdint>
#include <vector>

#include "server/text/utf8.h"

namespace zt::server {

namespace {

// The code points of well-formed UTF-8, or none.
std::optional<std::vector<char32_t>> Decode(std::string_view text) {
  std::vector<char32_t> out;
  while (!text.empty()) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8(text, cp);
    // A length of 0 marks a malformed sequence; stopping here also keeps the loop from running
    // forever.
    if (len == 0) return std::nullopt;
    out.push_back(cp);
    text.remove_prefix(len);
  }
  return out;
}

// Space, ideographic space and no-break space. Tabs and newlines are not trimmed, so a name that
// ends in one is refused as holding a control character.
bool IsTrimmedSpace(char32_t c) { return c == U' ' || c == U'\u3000' || c == U'\u00A0'; }

bool IsRefusedInName(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;          // C0, DEL, C1 controls
  if (c == 0x2028 || c == 0x2029) return true;                      // line and paragraph separators
  if (IsBidiControl(c)) return true;
  // The byte order mark, which is invisible inside text, and two Unicode noncharacters.
  if (c == 0xFEFF || c == 0xFFFE || c == 0xFFFF) return true;
  return false;
}

bool IsVisibleAscii(std::string_view text) {
  // Bytes from 0x80 up fail whether char is signed (negative, so below 0x21) or unsigned (above
  // 0x7E). Space, 0x20, fails too. Empty text passes, so callers test for it first.
  for (char c : text)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view text) { return Decode(text).has_value(); }

std::string CheckCustomId(std::string_view text) {
  if (text.empty()) return "custom_id is empty";
  if (text.size() > kMaxCustomIdBytes) return "custom_id is longer than " + std::to_string(kMaxCustomIdBytes) + " bytes";
  if (!IsVisibleAscii(text)) return "custom_id holds characters other than visible ASCII";
  return {};
}

std::string CheckDataKey(std::string_view text) {
  if (text.empty()) return "a key is empty";
  if (text.size() > kMaxKeyBytes) return "a key is longer than " + std::to_string(kMaxKeyBytes) + " bytes";
  if (!IsVisibleAscii(text)) return "a key holds characters other than visible ASCII";
  return {};
}

std::string CheckStatisticName(std::string_view text) {
  if (text.empty()) return "a statistic name is empty";
  if (text.size() > kMaxKeyBytes) return "a statistic name is longer than " + std::to_string(kMaxKeyBytes) + " bytes";
  for (char c : text) {
    // Explicit ranges rather than isalnum, so the locale has no say.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return "a statistic name holds characters other than letters, digits, '_', '-' and '.'";
  }
  return {};
}

std::string CheckAvatarUrl(std::string_view text) {
  if (text.empty()) return "avatar_url is empty";
  if (text.size() > kMaxAvatarUrlBytes) return "avatar_url is longer than " + std::to_string(kMaxAvatarUrlBytes) + " bytes";
  if (!IsVisibleAscii(text)) return "avatar_url holds characters other than visible ASCII";
  // The game stores its favourite animal's number as the avatar; other clients may give a page.
  bool digits = text.size() <= 9;
  // Up to nine digits pass, so "42" is accepted; ten digits fail here and then fail the scheme
  // test as well.
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  if (digits) return {};
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
    if (text.size() > scheme.size() && text.substr(0, scheme.size()) == scheme) return {};
  return "avatar_url is neither an http or https address nor an animal number";
}

std::optional<std::string> CleanDisplayName(std::string_view text, std::string& error) {
  const std::optional<std::vector<char32_t>> decoded = Decode(text);
  if (!decoded) {
    error = "display_name is not UTF-8";
    return std::nullopt;
  }
  const std::vector<char32_t>& cps = *decoded;
  size_t first = 0;
  size_t last = cps.size();
  while (first < last && IsTrimmedSpace(cps[first])) ++first;
  while (last > first && IsTrimmedSpace(cps[last - 1])) --last;
  if (first == last) {
    error = "display_name is empty";
    return std::nullopt;
  }
  // Counts code points after trimming, not bytes: 25 characters of three bytes each fit, though
  // they take 75 bytes.
  if (last - first > kMaxDisplayNameChars) {
    error = "display_name is longer than " + std::to_string(kMaxDisplayNameChars) + " characters";
    return std::nullopt;
  }
  for (size_t i = first; i < last; ++i) {
    if (IsRefusedInName(cps[i])) {
      error = "display_name holds a control or text-direction character";
      return std::nullopt;
    }
  }
  // Trimming removed whole characters, so the bytes between are the kept name.
  size_t startByte = 0;
  size_t endByte = text.size();
  // Gives the encoded length back from the code point, which holds because well-formed UTF-8 has
  // one length for each. For U+3000, "A" and a space, 5 bytes in all, startByte becomes 3 and
  // endByte 4, leaving "A".
  const auto bytesOf = [](char32_t c) -> size_t { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; };
  for (size_t i = 0; i < first; ++i) startByte += bytesOf(cps[i]);
  for (size_t i = last; i < cps.size(); ++i) endByte -= bytesOf(cps[i]);
  return std::string(text.substr(startByte, endByte - startByte));
}

}  // namespace zt::server
