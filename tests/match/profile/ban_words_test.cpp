/*
 * Checks the ban list from text to verdict: a text is split into entries, a name is searched for
 * those entries, and the shipped list is loaded and put through the same search. The first two
 * tests use literals, so only the last depends on the shipped data.
 */
#include "match/profile/ban_words.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zt::match {
namespace {

TEST(BanWords, ParsesLinesSkippingCommentsBlankLinesAndCarriageReturns) {
  // The last entry, "baz", has no line break after it and must still be kept.
  EXPECT_EQ(ParseBanWords("# note\nfoo\r\n\nbar\nbaz"), (std::vector<std::string>{"foo", "bar", "baz"}));
  EXPECT_TRUE(ParseBanWords("").empty());
}

TEST(BanWords, FindsTheFirstEntryContainedAnywhere) {
  const std::vector<std::string> words{"ばか", "idiot", "\uFDFD"};
  const struct {
    std::string name;
    std::optional<std::string_view> found;
  } cases[] = {
      {"ばか", "ばか"},
      {"xxばかxx", "ばか"},
      {"an idiot", "idiot"},
      {"IDIOT", std::nullopt},  // ordinal: case matters
      {"A\uFDFD", "\uFDFD"},
      {"idiotばか", "ばか"},  // list order, not position in the name
      {"はな", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FindBanWord(c.name, words), c.found) << c.name;
}

TEST(BanWords, TheShippedListHasItsTwentyTwoEntriesWithTheWideCharacters) {
  const auto words = LoadBanWords();
  ASSERT_TRUE(words.has_value());
  EXPECT_EQ(words->size(), 22u);
  // These are compared as whole entries, byte for byte, so a list loaded in the wrong encoding
  // fails here even if the count is right.
  for (std::string_view wide : {"\uFDFD", "\uA9C5"})
    EXPECT_NE(std::find(words->begin(), words->end(), wide), words->end()) << wide;
  EXPECT_FALSE(FindBanWord("Hana", *words).has_value());
}

}  // namespace
}  // namespace zt::match
