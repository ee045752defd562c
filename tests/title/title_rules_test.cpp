// The title's rules without a scene: the season-6 reward tiers, the rating line, the notice
// filter, the player name's cleaning and trimming, and the partner buttons' end date.
#include "title/title_rules.h"

#include <gtest/gtest.h>

namespace zt::title {
namespace {

// The pairs stand on both sides of each boundary: 29 wins still give 100 coins and 30 give 200,
// 999 give 500 and 1000 give 1000. A negative count earns nothing, like zero.
TEST(SeasonSixReward, EachTierFromItsFirstWin) {
  const std::pair<int, int> cases[] = {
      {-5, 0},   {0, 0},     {1, 100},   {29, 100},  {30, 200},   {99, 200},   {100, 300}, {199, 300},
      {200, 400}, {299, 400}, {300, 500}, {999, 500}, {1000, 1000}, {50000, 1000},
  };
  for (auto [wins, coins] : cases) EXPECT_EQ(SeasonSixReward(wins), coins) << wins << " wins";
}

// The flag selects Japanese. The amount is put into the text as given, without a look at the
// tiers, and the comparison is exact down to the space before each Japanese line break.
TEST(SeasonSixReward, TheNoticeNamesTheCoinsInEitherLanguage) {
  EXPECT_EQ(SeasonSixRewardText(false, 500), "Thank you for playing Season 6.\nWe gave away 500 coins.\nWe hope you enjoy Season 7 :)");
  EXPECT_EQ(SeasonSixRewardText(true, 100),
            "シーズン６遊んでいただきありがとうございました！ \nコイン100枚プレゼントいたしました！ \nシーズン７もよろしくお願いいたします");
}

TEST(RatingLine, ByInterfaceLanguageWithTwoSpacesAfterTheSeason) {
  using core::MRXLanguage;
  // Japanese, Korean and Deutsch have their own wording; the other languages listed fall back to
  // the English line. The current rating comes before the best one, as in the arguments.
  const std::pair<MRXLanguage, const char*> cases[] = {
      {MRXLanguage::Japanese, "シーズン7  レート:1612 記録:1700"},
      {MRXLanguage::Korean, "시즌7  순위:1612 기록:1700"},
      {MRXLanguage::Deutsch, "Saison7  Bewertung:1612 Beste:1700"},
      {MRXLanguage::English, "Season7  Rating:1612 Record:1700"},
      {MRXLanguage::French, "Season7  Rating:1612 Record:1700"},
      {MRXLanguage::Hantai, "Season7  Rating:1612 Record:1700"},
  };
  for (auto [language, line] : cases) EXPECT_EQ(RatingLine(language, 1612, 1700), line);
}

TEST(NoticeLine, PicksTheInterfaceTextAndDropsTheStaleOnes) {
  EXPECT_EQ(NoticeLine(true, "メンテナンス", "Maintenance"), "メンテナンス");
  EXPECT_EQ(NoticeLine(false, "メンテナンス", "Maintenance"), "Maintenance");
  // Only the chosen text is tested for staleness: the other argument is a plain x, and the result
  // is empty instead of falling back to it.
  EXPECT_EQ(NoticeLine(true, "次回アップデートよりシーズン４開始！", "x"), "");
  EXPECT_EQ(NoticeLine(false, "x", "Season4 starts with the next update.."), "");
  EXPECT_EQ(NoticeLine(false, "x", "Season4 starts with the next update."), "");
  EXPECT_EQ(NoticeLine(false, "x", "Season4 starts with the next update"), "Season4 starts with the next update")
      << "only the exact stale texts go";
}

// Characters are removed first and the empty check comes after, so a name made only of emoji ends
// as No name, just like an empty one. In UTF-8 the four-byte sequences starting with F0 lie above
// U+FFFF, whereas kana take three bytes and stay.
TEST(PlayerName, CharactersOutsideTheBasicPlaneAreDropped) {
  struct Case {
    const char* what;
    std::string stored;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "Taro", "Taro"},
      {"Japanese stays", "たろう", "たろう"},
      {"emoji go", "T\xF0\x9F\x90\xB1ro", "Tro"},
      {"only emoji", "\xF0\x9F\x90\xB1\xF0\x9F\x90\xB6", "No name"},
      {"an encoded surrogate goes", "a\xED\xA0\x80z", "az"},
      {"empty", "", "No name"},
      {"the last basic-plane character stays", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayedPlayerName(c.stored), c.shown) << c.what;
}

TEST(PlayerName, TextThatIsNotUtf8CannotBeCleaned) {
  // Each string breaks UTF-8 in its own way: a byte that never occurs, a two-byte and a three-byte
  // sequence cut short, overlong forms of two and three bytes, and a value above U+10FFFF. The
  // result is then false as a whole, unlike the encoded surrogate above, which is merely dropped.
  for (std::string bad : {std::string("\xFF"), std::string("ab\xC3"), std::string("\xE3\x81"), std::string("\xC0\xAF"),
                          std::string("\xE0\x80\xAF"), std::string("\xF4\x90\x80\x80")})
    EXPECT_FALSE(WithoutSurrogates(bad)) << "bytes of " << bad.size();
}

// Inner spaces stay, and a string of nothing but white space becomes empty. Trimming does not
// require valid UTF-8, so it can run on text that the cleaning would refuse.
TEST(PlayerName, TrimmingTakesWhiteSpaceOffBothEndsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"  Taro  ", "Taro"},
      {"\tTa ro\n", "Ta ro"},
      {"\xE3\x80\x80たろう\xE3\x80\x80", "たろう"},  // ideographic spaces
      {" \xE3\x80\x80 ", ""},
      {"", ""},
      {"\xFF ", "\xFF"},  // a broken byte is kept as text
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TrimWhiteSpace(in), out) << "\"" << in << "\"";
}

TEST(PartnerButtons, HiddenFromTheEndOfTheServiceOrWhenThePlayerHidThem) {
  const engine::CivilTime before{2019, 3, 28, 17, 59, 59, 0};
  const engine::CivilTime end{2019, 3, 28, 18, 0, 0, 0};
  // The hour is later than the end's 18:00 but the day is earlier, so a comparison by time of day
  // alone would fail here.
  const engine::CivilTime dayBefore{2019, 3, 27, 23, 0, 0, 0};
  EXPECT_FALSE(PartnerButtonsHidden(0, before));
  EXPECT_FALSE(PartnerButtonsHidden(0, dayBefore));
  EXPECT_TRUE(PartnerButtonsHidden(0, end));
  // Month, day and hour are all smaller than the end's, so the year has to be compared first.
  EXPECT_TRUE(PartnerButtonsHidden(0, {2026, 1, 1, 0, 0, 0, 0}));
  // The player's own choice hides the buttons even while the service is still running.
  EXPECT_TRUE(PartnerButtonsHidden(1, before));
  EXPECT_TRUE(PartnerButtonsHidden(-3, before)) << "any nonzero value hides them";
}

}  // namespace
}  // namespace zt::title
