// A stored match log listed as a timeline: the drops alternate from the first mover, a
// list that is short or malformed shows what it holds, names are escaped as in the listing,
// and other reports have no timeline.
#include "server/reports/match_log_timeline.h"

#include <gtest/gtest.h>

namespace zt::server {
namespace {

// Builds a complete, well-formed match log, so a case names just the fields it changes. An
// override replaces the value of the default with the same name, in place, so the field order
// stays. A name that is not among the defaults matches nothing and is dropped without a failure,
// so a new field has to be added to the list before a case can set it.
StoredReport MatchLog(ReportFields overrides) {
  ReportFields fields = {
      {"sender_username", "Alice"}, {"sender_rate", "1516"},  {"sender_totalwin", "10"}, {"sender_totallose", "2"},
      {"sender_rensyo", "3"},       {"sender_kirewin", "1"},  {"sender_os", "iOS"},     {"opponent_username", "Bob"},
      {"opponent_rate", "1484"},    {"opponent_totalwin", "4"}, {"opponent_totallose", "9"}, {"opponent_rensyo", "-2"},
      {"opponent_kirewin", "0"},    {"opponent_os", "Android"}, {"score", "3"},          {"gameplayid", "g42"},
      {"animal_version", "2"},      {"animal_nums", "3,12,7,"}, {"animal_pos", "0.25,-0.5,1.2,"},
      {"animal_rotation", "0,90,45,"}, {"successend", "1"},   {"mode", "rate"},         {"winner_name", "Bob"},
      {"lose_name", "Alice"},       {"first_turnname", "Alice"}};
  // With {"successend", "0"}, for example, the default "1" becomes "0" and the other fields keep
  // their values.
  for (auto& [name, value] : overrides)
    for (auto& field : fields)
      if (field.first == name) field.second = value;
  return {1, "2026-12-24T08:01:02Z", "/top/registergameinfo", fields};
}

// These three lines spell out the defaults of MatchLog, such as g42, rate and 1516. A change to a
// default there has to be made here as well, or nearly every case fails.
const char* const kHeader = "  match g42 (rate), sent by Alice, score 3, animals of version 2";
// The sender's line comes before the opponent's, whoever moved first. The "1 won by a leave" is
// the default sender_kirewin.
const char* const kAlice = "  Alice: rating 1516, 10 won, 2 lost, streak 3, 1 won by a leave, on iOS";
const char* const kBob = "  Bob: rating 1484, 4 won, 9 lost, streak -2, 0 won by a leave, on Android";

TEST(MatchLogTimeline, ShowsEachDropByItsPlayerAndHowTheMatchEnded) {
  struct Case {
    const char* what;
    ReportFields overrides;
    std::vector<std::string> lines;
  };
  // The three lists are read side by side, and a trailing comma closes the last element instead of
  // opening another: "3,12,7," gives three drops. "0,90" without that comma still counts as two,
  // while the empty middle of "3,,7," keeps its place and shows as "?". With two players of the
  // same name the rating lines are all that tells sender from opponent.
  const std::vector<Case> cases = {
      {"the first mover drops first and third",
       {},
       {kHeader, kAlice, kBob, "  1. Alice drops animal 3 at x 0.25, turned 0", "  2. Bob drops animal 12 at x -0.5, turned 90",
        "  3. Alice drops animal 7 at x 1.2, turned 45", "  Bob won, Alice lost, by a fall"}},
      {"the opponent moved first",
       {{"first_turnname", "Bob"}, {"animal_nums", "3,12,"}, {"animal_pos", "0,1,"}, {"animal_rotation", "0,0,"}},
       {kHeader, kAlice, kBob, "  1. Bob drops animal 3 at x 0, turned 0", "  2. Alice drops animal 12 at x 1, turned 0",
        "  Bob won, Alice lost, by a fall"}},
      {"both players are \"No name\"",
       {{"sender_username", "No name"}, {"opponent_username", "No name"}, {"first_turnname", "No name"},
        {"winner_name", "No name"}, {"lose_name", "No name"}, {"animal_nums", "5,6,"}, {"animal_pos", "0,0,"},
        {"animal_rotation", "0,0,"}},
       {"  match g42 (rate), sent by No name, score 3, animals of version 2",
        "  No name: rating 1516, 10 won, 2 lost, streak 3, 1 won by a leave, on iOS",
        "  No name: rating 1484, 4 won, 9 lost, streak -2, 0 won by a leave, on Android",
        "  1. No name drops animal 5 at x 0, turned 0", "  2. No name drops animal 6 at x 0, turned 0",
        "  No name won, No name lost, by a fall"}},
      {"ended before any drop, by the opponent leaving",
       {{"animal_nums", ""}, {"animal_pos", ""}, {"animal_rotation", ""}, {"successend", "0"}},
       {kHeader, kAlice, kBob, "  no animal was dropped",
        "  Bob won, Alice lost, without a fall (the opponent left, fell silent or stayed away)"}},
      {"lists of unequal length and an empty element",
       {{"animal_nums", "3,,7,"}, {"animal_pos", "0.25,"}, {"animal_rotation", "0,90"}},
       {kHeader, kAlice, kBob, "  1. Alice drops animal 3 at x 0.25, turned 0", "  2. Bob drops animal ? at x ?, turned 90",
        "  3. Alice drops animal 7 at x ?, turned ?", "  the lists differ in length: 3 animals, 1 positions, 2 rotations",
        "  Bob won, Alice lost, by a fall"}},
      {"a name with a line break and an escape sequence stays one harmless line",
       {{"opponent_username", "B\nob\x1b[2J"}, {"winner_name", "B\nob\x1b[2J"}, {"animal_nums", "1,"}, {"animal_pos", "0,"},
        {"animal_rotation", "0,"}, {"first_turnname", "Alice"}},
       {kHeader, kAlice, "  B\\nob\\x1b[2J: rating 1484, 4 won, 9 lost, streak -2, 0 won by a leave, on Android",
        "  1. Alice drops animal 1 at x 0, turned 0", "  B\\nob\\x1b[2J won, Alice lost, by a fall"}},
  };
  // Whole vectors are compared, so a line that is missing, added or out of order fails just as a
  // wrong text does.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MatchLogTimeline(MatchLog(c.overrides)), c.lines);
  }
}

TEST(MatchLogTimeline, MissingFieldsShowAsUnknownAndOtherReportsHaveNone) {
  // The path is that of a match log but there are no fields at all, so the timeline still has to
  // come out, with "?" for what it lacks.
  const StoredReport bare{1, "2026-12-24T08:01:02Z", "/top/registergameinfo", {}};
  const std::vector<std::string> lines = MatchLogTimeline(bare);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "  match ? (?), sent by ?, score ?, animals of version ?");
  // An absent successend reads like "0" here, not like "1": the ending is given as one without a
  // fall.
  EXPECT_EQ(lines.back(), "  ? won, ? lost, without a fall (the opponent left, fell silent or stayed away)");

  StoredReport report = MatchLog({});
  // The fields stay those of a full match log and just the path changes, which shows that the path
  // decides whether there is a timeline.
  report.path = "/top/register2";
  EXPECT_TRUE(MatchLogTimeline(report).empty());
}

}  // namespace
}  // namespace zt::server
