/*
 * Compares animal names with fixed tables, through the lookup by template or number and through
 * the separate legacy functions. The two differ in spelling and in which languages fall back to
 * English, so each has its own table. In both, an unknown animal gives an empty string and not an
 * error, and the tests also pin down where a name is missing on purpose.
 */
#include "match/animals/animal_names.h"

#include <gtest/gtest.h>

#include <string>

namespace zt::match {
namespace {

using core::MRXLanguage;

// Filled by hand: a language added to the enum is tested for unnamed numbers only once it is
// listed here.
constexpr MRXLanguage kAllLanguages[] = {MRXLanguage::English, MRXLanguage::Japanese, MRXLanguage::Deutsch,
                                         MRXLanguage::Spanish, MRXLanguage::Korean,   MRXLanguage::French,
                                         MRXLanguage::Hantai};

struct NameCase {
  const char* templateName;
  MRXLanguage language;
  const char* expected;
};

TEST(AnimalNames, DisplayNameByTemplateAndLanguage) {
  // A template name has to match exactly. "animal5" is the polar bear, yet a leading zero, a
  // capital letter or the suffix "(Clone)" gives nothing. The names are compared byte for byte
  // too, including the full-width brackets of the lion.
  const NameCase cases[] = {
      {"animal0", MRXLanguage::Japanese, "アジアゾウ"},
      {"animal0", MRXLanguage::Korean, "아시아 코끼리"},
      {"animal40", MRXLanguage::Korean, "코끼리"},
      {"animal1", MRXLanguage::Korean, "호랑이"},
      {"animal25", MRXLanguage::Korean, "아프리카 코끼리"},
      {"animal25", MRXLanguage::Deutsch, "Elefant"},
      {"animal85", MRXLanguage::English, "Giraffe"},
      {"animal75", MRXLanguage::Korean, "기린"},
      {"animal48", MRXLanguage::Deutsch, "Kuh"},
      {"animal22", MRXLanguage::English, "Lion（male）"},
      {"animal51", MRXLanguage::Korean, "소"},
      {"animal90", MRXLanguage::Korean, "바바리양 "},  // the trailing blank is part of the name
      {"animal9", MRXLanguage::Deutsch, "Meeresschildkröte"},
      {"animal99", MRXLanguage::Japanese, "コンプソグナトゥス"},
      // Every language without its own column reads English.
      {"animal31", MRXLanguage::French, "Meerkat"},
      {"animal5", MRXLanguage::Spanish, "Polar bear"},
      {"animal12", MRXLanguage::Hantai, "Reindeer"},
      // Empty cells stay empty rather than falling back to English.
      {"animal31", MRXLanguage::Deutsch, ""},
      {"animal31", MRXLanguage::Korean, ""},
      {"animal31", MRXLanguage::Japanese, "ミーアキャット"},
      // Names the table does not hold.
      {"animal32", MRXLanguage::English, ""},
      {"animal74", MRXLanguage::Japanese, ""},
      {"animal100", MRXLanguage::English, ""},
      {"animal05", MRXLanguage::English, ""},
      {"animal5(Clone)", MRXLanguage::English, ""},
      {"animal-1", MRXLanguage::English, ""},
      {"Animal5", MRXLanguage::English, ""},
      {"hiyoko", MRXLanguage::Japanese, ""},
      {"", MRXLanguage::English, ""},
  };
  for (const NameCase& c : cases) {
    // The language is printed as its number in the enum.
    SCOPED_TRACE(std::string(c.templateName) + " in language " + std::to_string(static_cast<int>(c.language)));
    EXPECT_EQ(DisplayNameForTemplate(c.templateName, c.language), c.expected);
  }
}

TEST(AnimalNames, UnnamedNumbersAreEmptyInEveryLanguage) {
  // These are gaps inside the range of numbers, so a lookup that slipped to a neighbouring row
  // would return a name here.
  for (int n : {32, 37, 57, 60, 66, 74})
    for (MRXLanguage language : kAllLanguages)
      EXPECT_EQ(DisplayNameForAnimalNumber(n, language), "") << n;
}

// The English name decides whether a number is named. The Japanese check comes before the
// exception for 31, so the meerkat still needs that column; only its German and Korean cells may
// be empty.
TEST(AnimalNames, EveryNamedNumberHasAllFourColumnsExceptTheMeerkat) {
  for (int n = 0; n <= 99; ++n) {
    if (DisplayNameForAnimalNumber(n, MRXLanguage::English).empty()) continue;
    EXPECT_FALSE(DisplayNameForAnimalNumber(n, MRXLanguage::Japanese).empty()) << n;
    if (n == 31) continue;
    EXPECT_FALSE(DisplayNameForAnimalNumber(n, MRXLanguage::Deutsch).empty()) << n;
    EXPECT_FALSE(DisplayNameForAnimalNumber(n, MRXLanguage::Korean).empty()) << n;
  }
}

// `event` says whether the name is asked for during an event match.
struct LegacyCase {
  int num;
  MRXLanguage language;
  bool event;
  const char* expected;
};

TEST(AnimalNames, LegacyNamesByNumber) {
  // Number 0 in German shows the difference from the other lookup, and number 3 in an event gives
  // nothing in either language tried. Numbers outside the legacy names, here 15 and -1, are empty.
  const LegacyCase cases[] = {
      {0, MRXLanguage::Japanese, false, "アジアゾウ"},
      {0, MRXLanguage::Deutsch, false, "Elephant"},  // the legacy spelling
      {0, MRXLanguage::English, false, "Asian elephant"},
      {14, MRXLanguage::Deutsch, false, "Küken"},
      {13, MRXLanguage::Korean, false, "Donkey"},  // Korean reads English here
      {7, MRXLanguage::French, false, "Panda"},
      {15, MRXLanguage::English, false, ""},
      {-1, MRXLanguage::English, false, ""},
      {3, MRXLanguage::Japanese, true, ""},  // no names in an event match
      {3, MRXLanguage::English, true, ""},
  };
  for (const LegacyCase& c : cases) {
    SCOPED_TRACE(c.num);
    EXPECT_EQ(ReturnAnimalNameFromAnimalNum(c.num, 0, c.language, c.event), c.expected);
  }
  // The functions for one language, called directly. Number 12 is the reindeer in all three, with
  // 0, 3 and 4 as second argument.
  EXPECT_EQ(ReturnAnimalNameEnglishFromAnimalNum(12, 0), "Reindeer");
  EXPECT_EQ(ReturnAnimalNameDeutschFromAnimalNum(12, 3), "Rentier");
  EXPECT_EQ(ReturnAnimalNameJapaneseFromAnimalNum(12, 4), "トナカイ");
  EXPECT_EQ(ReturnAnimalNameEnglishFromAnimalNum(20, 0), "");
}

}  // namespace
}  // namespace zt::match
