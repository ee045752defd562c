/*
 * Checks the two kinds of profile text, the win and loss line and the name prefixes of the start
 * panel, as plain functions of language and values. No runtime or scene is needed. The tables also
 * fix which languages fall back to the English wording.
 */
#include "match/profile/profile_texts.h"

#include <gtest/gtest.h>

#include <limits>

namespace zt::match {
namespace {

using core::MRXLanguage;

TEST(ProfileTexts, RecordLinePerLanguage) {
  // Only the Japanese rows show the streak, and a streak of 0 counts as wins. The lowest int32_t
  // has no positive counterpart in 32 bits, so its 2147483648 must be worked out in a wider type.
  // In English and French just the number 1 takes the singular: 1win, but 0wins.
  const struct {
    MRXLanguage language;
    int32_t wins, losses, rensyo;
    std::string line;
  } cases[] = {
      {MRXLanguage::Japanese, 12, 3, 5, "12勝3敗 5連勝中"},
      {MRXLanguage::Japanese, 12, 3, -4, "12勝3敗 4連敗中"},
      {MRXLanguage::Japanese, 0, 0, 0, "0勝0敗 0連勝中"},
      {MRXLanguage::Japanese, 0, 9, std::numeric_limits<int32_t>::min(), "0勝9敗 2147483648連敗中"},
      {MRXLanguage::Deutsch, 12, 3, 5, "12S 3N"},
      {MRXLanguage::Korean, 12, 3, 5, "12승 3패"},
      {MRXLanguage::English, 1, 3, 0, "1win 3losses"},
      {MRXLanguage::English, 1, 1, 0, "1win 1loss"},
      {MRXLanguage::English, 0, 0, 0, "0wins 0losses"},
      {MRXLanguage::French, 2, 1, -1, "2wins 1loss"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecordLine(c.language, c.wins, c.losses, c.rensyo), c.line) << static_cast<int>(c.language);
}

TEST(ProfileTexts, StartPanelPrefixesPerLanguage) {
  // Deutsch translates only the own prefix and keeps "Opponent" for the other side; Hantai uses
  // English for both.
  const struct {
    MRXLanguage language;
    std::string own, opponent;
  } cases[] = {
      {MRXLanguage::Japanese, "あなた: Hana", "相手: Hana"},
      {MRXLanguage::Korean, "당신: Hana", "상대: Hana"},
      {MRXLanguage::Deutsch, "Sie: Hana", "Opponent: Hana"},
      {MRXLanguage::English, "You: Hana", "Opponent: Hana"},
      {MRXLanguage::Hantai, "You: Hana", "Opponent: Hana"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OwnPanelText(c.language, "Hana"), c.own);
    EXPECT_EQ(OpponentPanelText(c.language, "Hana"), c.opponent);
  }
}

}  // namespace
}  // namespace zt::match
