#include "match/profile/turn_name_labels.h"

#include <gtest/gtest.h>

#include <string>

namespace zt::match {
namespace {

using core::MRXLanguage;

TEST(ShiftJisLength, CountsBytesOfEachKindOfCharacter) {
  const struct {
    std::string text;
    size_t bytes;
  } cases[] = {
      {"", 0},
      {"Bob", 3},
      {"ｱｲｳ", 3},           // half-width katakana are single bytes
      {"あいう", 6},
      {"漢字Ab", 6},
      {"éü", 2},            // Latin-1 letters have no Shift_JIS form: one "?" each
      {"\xF0\x9F\x98\x80", 1},  // an emoji likewise
      {"\xFF", 1},          // malformed UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftJisLength(c.text), c.bytes) << c.text;
}

TEST(CleanTurnName, TrimsThenDropsWideAndAstralCharacters) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"  Bob\t", "Bob"},
      {"\u3000はな\u3000", "はな"},
      {"A\uFDFDB", "AB"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x90\xB6", ""},          // emoji only
      {"\xF0\x9F\x98\x80 Bob", " Bob"},                   // trimmed before the emoji went
      {"ab\xF0\x9F\x98\x80" "cd", "abcd"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanTurnName(c.in), c.out) << c.in;
}

std::string Kana(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "あ";
  return s;
}

TEST(TurnNameLabels, ShortLongAndCutNamesPerLanguage) {
  const struct {
    std::string name;
    MRXLanguage language;
    std::string first, second;
    bool clearSecondTurn;
  } cases[] = {
      // 7 full-width characters are 14 bytes: the short label.
      {Kana(7), MRXLanguage::Japanese, Kana(7) + "さんの番", "", true},
      {Kana(7), MRXLanguage::English, Kana(7) + "'s turn", "", true},
      {Kana(7), MRXLanguage::Korean, Kana(7), "", true},
      {Kana(7), MRXLanguage::Deutsch, Kana(7) + "'s turn", "", true},
      // 8 characters are 16 bytes: the wide label, whole.
      {Kana(8), MRXLanguage::Japanese, "", Kana(8), false},
      {Kana(8), MRXLanguage::English, "", Kana(8) + "'s ", false},
      {Kana(8), MRXLanguage::Korean, Kana(8), "", true},
      // 12 characters are 24 bytes: cut to 11 (22 bytes), never inside a character.
      {Kana(12), MRXLanguage::Japanese, "", Kana(11), false},
      {Kana(12), MRXLanguage::Spanish, "", Kana(11) + "'s ", false},
      {Kana(12), MRXLanguage::Korean, Kana(11), "", true},
      // 21 single bytes then a double one: the cut drops the whole last character.
      {std::string(21, 'a') + "あ", MRXLanguage::Japanese, "", std::string(21, 'a'), false},
      {std::string(14, 'a'), MRXLanguage::English, std::string(14, 'a') + "'s turn", "", true},
      {std::string(15, 'a'), MRXLanguage::English, "", std::string(15, 'a') + "'s ", false},
      // Emoji-only names become empty before they are measured.
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", MRXLanguage::Japanese, "さんの番", "", true},
      // Emoji do not count towards the length.
      {Kana(7) + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", MRXLanguage::Japanese, Kana(7) + "さんの番", "", true},
  };
  for (const auto& c : cases) {
    const TurnNameLabels labels = InputOpponentTurnUsername(c.name, c.language);
    SCOPED_TRACE(c.name + " / " + std::to_string(static_cast<int>(c.language)));
    EXPECT_EQ(labels.first, c.first);
    EXPECT_EQ(labels.second, c.second);
    EXPECT_EQ(labels.clearSecondTurn, c.clearSecondTurn);
  }
}

}  // namespace
}  // namespace zt::match
