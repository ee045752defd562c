// Which statistic a panel asks for in each of its modes, and how an entry's name and avatar
// become a cell's text and icon.
#include <gtest/gtest.h>

#include "backend/leaderboards/leaderboard_names.h"

namespace zt::backend {
namespace {

using Mode = LeaderboardPlayfabMode;
using Term = LeaderboardPlayfabTermMode;
using Past = LeaderboardPastRecordViewMode;

TEST(LeaderboardNames, EachModeNamesItsStatistic) {
  const struct {
    LeaderboardModes modes;
    const char* name;
  } cases[] = {
      {{Mode::Rate, Term::All}, "Season7_Rate_All"},
      {{Mode::Rate, Term::Month}, "Season7_Rate_Month"},
      {{Mode::SuccessiveWin, Term::All}, "Season7_Successive_Win"},
      {{Mode::SuccessiveWin, Term::Month}, "Season7_Successive_Win_Month"},
      {{Mode::SuccessiveWin, Term::Month, true}, "EventSuccessiveWinDinosaur"},  // the term is ignored
      {{Mode::Rate, Term::All, true}, "EventRateDinosaur"},
      {{Mode::SuccessiveWin, Term::Month, false, true, Past::Season1}, "Successive_Win"},
      {{Mode::Rate, Term::Month, false, true, Past::Season1}, "Rate_All"},
      {{Mode::Rate, Term::All, false, true, Past::Season6}, "Season6_Rate_All"},
      {{Mode::Rate, Term::All, true, true, Past::XWEvent}, "EventRateXW2021"},  // record mode first
      {{Mode::SuccessiveWin, Term::All, false, true, Past::IceEvent}, "EventSuccessiveWinIcemode"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReturnLeaderboardName(c.modes, "dinosaur"), c.name) << c.name;
}

TEST(LeaderboardNames, CellNamesLoseEmojiAndFDFDAndEmptyNamesShowNoName) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Ann", "Ann"},
      {"An\xF0\x9F\x98\x80n\xEF\xB7\xBD", "Ann"},          // an emoji and U+FDFD removed
      {"\xF0\x9F\x90\xBC\xEF\xB7\xBD", ""},                 // nothing left: empty, not "No name"
      {"", "No name"},
      {"ねこ\xE2\x99\xA5", "ねこ\xE2\x99\xA5"},              // BMP text stays as it is
  };
  for (const auto& c : cases) EXPECT_EQ(LeaderboardCellName(c.in), c.out) << c.in;
}

TEST(LeaderboardNames, AvatarNumbersOutsideTheIconsShowIconZero) {
  const struct {
    const char* url;
    int icon;
  } cases[] = {{"3", 3}, {"", 0}, {"20", 20}, {"21", 0}, {"-1", 0}, {"3a", 0}, {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(LeaderboardCellIcon(c.url, 21), c.icon) << c.url;
}

}  // namespace
}  // namespace zt::backend
