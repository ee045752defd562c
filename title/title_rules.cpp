/*
 * Fixed tables and pure functions: results depend on the arguments alone, with no scene, clock or
 * stored state read here. Reward and notice rules are table lookups. The name functions share one
 * small UTF-8 reader: SequenceLength sizes a sequence from its first byte, IsContinuation checks
 * the rest, and only then may Decode build the code point. Cleaning rejects a malformed text as a
 * whole, while trimming keeps broken bytes as text.
 */
#include "title/title_rules.h"

#include <array>
#include <tuple>

namespace zt::title {

namespace {

// fromWins is inclusive: a tier applies from that count up to the next higher tier.
struct RewardTier {
  int fromWins;
  int coins;
};

// Highest first; 300 and 500 wins give the same.
constexpr std::array<RewardTier, 6> kRewardTiers{{
    {1000, 1000}, {300, 500}, {200, 400}, {100, 300}, {30, 200}, {1, 100},
}};

// Compared as whole texts, so the two English spellings, one full stop apart, both need an entry.
constexpr std::array<std::string_view, 3> kStaleNotices{
    "次回アップデートよりシーズン４開始！",
    "Season4 starts with the next update..",
    "Season4 starts with the next update.",
};

// LocalTimeAtOrAfter compares the first six fields, down to the second; the last one plays no
// part.
constexpr engine::CivilTime kPartnerServiceEnd{2019, 3, 28, 18, 0, 0, 0};

// Length of the UTF-8 sequence a lead byte opens; 0 for a byte that cannot open one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only open overlong forms, which is why WithoutSurrogates needs no overlong
  // check for two bytes.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point of the sequence at `text[i]` of length `n` (already checked).
char32_t Decode(std::string_view text, size_t i, size_t n) {
  // The step through unsigned char stops bytes from 0x80 up from being sign-extended where char is
  // signed.
  const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
  switch (n) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    // The ideographic space E3 80 80 gives 3 << 12 with both low parts 0, so 0x3000.
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

bool IsWhiteSpace(char32_t c) {
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool LocalTimeAtOrAfter(const engine::CivilTime& a, const engine::CivilTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) >=
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

}  // namespace

int SeasonSixReward(int wins) {
  // The first match wins, so the table must stay in descending order: 250 wins fail 1000 and 300
  // and stop at 200, for 400 coins. Zero or negative counts match no tier.
  for (const RewardTier& tier : kRewardTiers)
    if (wins >= tier.fromWins) return tier.coins;
  return 0;
}

std::string SeasonSixRewardText(bool japanese, int reward) {
  const std::string coins = std::to_string(reward);
  if (japanese)
    return "シーズン６遊んでいただきありがとうございました！ \nコイン" + coins +
           "枚プレゼントいたしました！ \nシーズン７もよろしくお願いいたします";
  return "Thank you for playing Season 6.\nWe gave away " + coins + " coins.\nWe hope you enjoy Season 7 :)";
}

std::string RatingLine(core::MRXLanguage language, int rating, int best) {
  const std::string r = std::to_string(rating), b = std::to_string(best);
  switch (language) {
    case core::MRXLanguage::Japanese: return "シーズン7  レート:" + r + " 記録:" + b;
    case core::MRXLanguage::Korean: return "시즌7  순위:" + r + " 기록:" + b;
    case core::MRXLanguage::Deutsch: return "Saison7  Bewertung:" + r + " Beste:" + b;
    default: return "Season7  Rating:" + r + " Record:" + b;
  }
}

bool IsStaleNotice(std::string_view text) {
  for (std::string_view stale : kStaleNotices)
    if (text == stale) return true;
  return false;
}

std::string NoticeLine(bool japanese, std::string_view jpText, std::string_view enText) {
  const std::string_view text = japanese ? jpText : enText;
  return IsStaleNotice(text) ? std::string() : std::string(text);
}

std::optional<std::string> WithoutSurrogates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
    // A sequence cut off by the end of the text rejects the whole name, before the loop below
    // could read past the end.
    if (n == 0 || i + n > text.size()) return std::nullopt;
    for (size_t k = 1; k < n; ++k)
      if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return std::nullopt;
    const char32_t c = Decode(text, i, n);
    // Overlong forms are not UTF-8; encoded surrogates and astral characters are what UTF-16
    // would have held as surrogate units, and go.
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF))) return std::nullopt;
    // F0 9F 98 80 decodes to 0x1F600 and is dropped; C3 A9 decodes to 0xE9 and stays.
    const bool surrogate = (c >= 0xD800 && c <= 0xDFFF) || c >= 0x10000;
    if (!surrogate) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string DisplayedPlayerName(std::string_view stored) {
  const auto cleaned = WithoutSurrogates(stored);
  return cleaned && !cleaned->empty() ? *cleaned : std::string("No name");
}

std::string TrimWhiteSpace(std::string_view text) {
  // end moves only past text, so inner spaces survive: " a b " sets begin to 1 and end to 2, then
  // 4, which leaves "a b".
  size_t begin = 0, end = 0;
  bool inText = false;
  for (size_t i = 0; i < text.size();) {
    size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
    bool valid = n != 0 && i + n <= text.size();
    for (size_t k = 1; valid && k < n; ++k) valid = IsContinuation(static_cast<unsigned char>(text[i + k]));
    // Stepping a single byte lets the bytes after a broken one be read afresh as possible sequence
    // starts.
    if (!valid) n = 1;  // a broken byte counts as text
    if (!valid || !IsWhiteSpace(Decode(text, i, n))) {
      if (!inText) begin = i, inText = true;
      end = i + n;
    }
    i += n;
  }
  return inText ? std::string(text.substr(begin, end - begin)) : std::string();
}

bool PartnerButtonsHidden(int mspohidden, const engine::CivilTime& localNow) {
  // Either condition is enough. At 17:59:59 on the last day the date still lets the buttons show;
  // at 18:00:00 it hides them.
  return mspohidden != 0 || LocalTimeAtOrAfter(localNow, kPartnerServiceEnd);
}

TitleLines TitleLinesFor(core::MRXLanguage language) {
  switch (language) {
    case core::MRXLanguage::Japanese: return {"ジップ", "タンブル"};
    case core::MRXLanguage::Korean: return {"집", "텀블"};
    case core::MRXLanguage::Deutsch: return {"Zip-", "Tumble"};
    default: return {"Zip", "Tumble"};
  }
}

}  // namespace zt::title
