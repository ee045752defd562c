// The two report forms: every field in its place with its value, the lists as the server
// reads them, who won and who moved first from the own side's facts, and the mode flags of
// the opponent report.
#include "match/match_log/report_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zt::match {
namespace {

// Derives several values from the arguments so that the two players differ in them: a rate of 1516
// gives 15 wins by integer division, and id u1 gives "pf-u1" and "ban-u1". The later lines build
// on p.userid, because id has been moved from by then.
PlayerInfo Player(std::string id, std::optional<std::string> name, int32_t rate, std::string os) {
  PlayerInfo p;
  p.userid = std::move(id);
  p.username = std::move(name);
  p.rate = rate;
  p.totalwin = rate / 100;
  p.totallose = 3;
  p.todaywin = 7;  // never sent: the forms send 0
  p.rensyo = -2;
  p.kirewin = 1;
  p.playfabid = "pf-" + p.userid;
  p.os = std::move(os);
  p.mrxid_user_ban = "ban-" + p.userid;
  return p;
}

// Keeps order and repeats, so comparing the result with a full list also catches a field that is
// moved, doubled, missing or new.
std::vector<std::string> Names(const platform::HttpFields& f) {
  std::vector<std::string> names;
  for (const auto& [name, value] : f) names.push_back(name);
  return names;
}

// Returns the first match, or a marker that no expected value uses, so a field left out cannot
// pass for an empty one.
std::string Value(const platform::HttpFields& f, std::string_view name) {
  for (const auto& [n, v] : f)
    if (n == name) return v;
  return "<absent>";
}

// Compares just the fields named in the expected list; completeness and order are checked through
// Names.
void ExpectValues(const platform::HttpFields& f, const platform::HttpFields& expected) {
  for (const auto& [name, value] : expected) EXPECT_EQ(Value(f, name), value) << name;
}

// The base input of the match log tests: the sender moved first and lost after three drops, with
// three entries in each list. The floats are chosen for their text: one needs rounding, and others
// are whole numbers that must lose their decimal point.
MatchLogInput ThreeDrops() {
  MatchLogInput in;
  in.sender = Player("u1", "Alice", 1516, "iOS");
  in.opponent = Player("u2", "Bob", 1484, "Android");
  in.score = 3;
  in.gameplayid = "g42";
  in.ownFirstTurn = true;
  in.win = false;
  in.animalVersion = 2;
  in.animalNums = {3, 12, 7};
  in.animalPos = {0.25f, -1.2345678f, 2.0f};
  in.animalRotation = {0.0f, 90.0f, 359.5f};
  in.successend = true;
  in.mode = core::GameModeType::Rate;
  return in;
}

TEST(MatchLogForm, SendsEveryFieldInItsOrderWithItsValue) {
  const platform::HttpFields f = MatchLogForm(ThreeDrops());
  // Spelled out in full because the order is part of what is tested; the comparison below is of
  // whole lists.
  const std::vector<std::string> order = {
      "sender_userid",     "sender_username",    "sender_rate",       "sender_totalwin",   "sender_totallose",
      "sender_rensyo",     "sender_playfabid",   "sender_todaywin",   "sender_todaylose",  "sender_kirewin",
      "sender_os",         "opponent_userid",    "opponent_username", "opponent_rate",     "opponent_totalwin",
      "opponent_totallose", "opponent_rensyo",   "opponent_playfabid", "opponent_todaywin", "opponent_todaylose",
      "opponent_kirewin",  "opponent_os",        "score",             "gameplayid",        "autosend",
      "first_win",         "animal_version",     "animal_nums",       "animal_pos",        "animal_rotation",
      "successend",        "mode",               "winner_name",       "lose_name",         "first_turnname"};
  EXPECT_EQ(Names(f), order);
  // Some values are worked out by the form. Both todaywin fields are 0 although the records hold
  // 7, and first_win is 0 because the first mover, Alice, lost. Each list entry is followed by a
  // comma, the last one too, so 3, 12 and 7 become "3,12,7,".
  const platform::HttpFields values = {
      {"sender_userid", "u1"},          {"sender_username", "Alice"},   {"sender_rate", "1516"},
      {"sender_totalwin", "15"},        {"sender_rensyo", "-2"},        {"sender_playfabid", "pf-u1"},
      {"sender_todaywin", "0"},         {"sender_todaylose", "0"},      {"sender_kirewin", "1"},
      {"sender_os", "iOS"},             {"opponent_username", "Bob"},   {"opponent_rate", "1484"},
      {"opponent_todaywin", "0"},       {"opponent_os", "Android"},     {"score", "3"},
      {"gameplayid", "g42"},            {"autosend", "1"},              {"first_win", "0"},
      {"animal_version", "2"},          {"animal_nums", "3,12,7,"},     {"animal_pos", "0.25,-1.234568,2,"},
      {"animal_rotation", "0,90,359.5,"}, {"successend", "1"},          {"mode", "rate"},
      {"winner_name", "Bob"},           {"lose_name", "Alice"},         {"first_turnname", "Alice"}};
  ExpectValues(f, values);
}

TEST(MatchLogForm, WhoWonWhoMovedFirstAndTheModeFollowFromTheOwnSide) {
  struct Case {
    bool ownFirstTurn, win;
    core::GameModeType mode;
    const char *firstWin, *winner, *loser, *firstName, *modeText;
  };
  // The four rows are all the pairs of moving first and winning. The first mover won exactly when
  // the two flags are equal: in the last row the sender moved second and lost, so Bob moved first
  // and won, and first_win is 1. A friend match has no word of its own and is sent as "other".
  const Case cases[] = {
      {true, true, core::GameModeType::Rate, "1", "Alice", "Bob", "Alice", "rate"},
      {true, false, core::GameModeType::Event, "0", "Bob", "Alice", "Alice", "event"},
      {false, true, core::GameModeType::Rate, "0", "Alice", "Bob", "Bob", "rate"},
      {false, false, core::GameModeType::Friend, "1", "Bob", "Alice", "Bob", "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "first " << c.ownFirstTurn << " win " << c.win);
    // Starts from the same players each time and changes three facts, so a different name in the
    // form can come from those facts alone.
    MatchLogInput in = ThreeDrops();
    in.ownFirstTurn = c.ownFirstTurn;
    in.win = c.win;
    in.mode = c.mode;
    ExpectValues(MatchLogForm(in), {{"first_win", c.firstWin},
                                    {"winner_name", c.winner},
                                    {"lose_name", c.loser},
                                    {"first_turnname", c.firstName},
                                    {"mode", c.modeText}});
  }
}

TEST(MatchLogForm, AMatchWithoutDropsOrAnOpponentRecordSendsEmptyTexts) {
  MatchLogInput in;
  in.sender = Player("u1", "Alice", 1500, "iOS");
  const platform::HttpFields f = MatchLogForm(in);
  // An empty text is expected, not the absent marker: the fields must still be sent when there is
  // nothing to put in them.
  for (const char* name : {"animal_nums", "animal_pos", "animal_rotation", "opponent_username", "opponent_userid"})
    EXPECT_EQ(Value(f, name), "") << name;
  // Numbers and flags have no empty form and go out as 0.
  EXPECT_EQ(Value(f, "opponent_rate"), "0");
  EXPECT_EQ(Value(f, "successend"), "0");
}

TEST(ReportForms, FloatsAreWrittenInTheirShortGeneralForm) {
  // Seven significant digits are kept. 1234567 just fits and stays plain, 12345678 has eight and
  // turns into 1.234568e+07, and -1.2345678 is rounded to -1.234568. Trailing zeros are dropped,
  // so 0.25 stays short.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"}, {90.0f, "90"}, {0.25f, "0.25"}, {-1.2345678f, "-1.234568"}, {1234567.0f, "1234567"},
      {12345678.0f, "1.234568e+07"}, {0.1f, "0.1"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatText(value), text) << value;
  // The comma follows each element instead of standing between two, so one element gives "5," and
  // an empty list gives no comma at all.
  EXPECT_EQ(ListText(std::vector<float>{}), "");
  EXPECT_EQ(ListText(std::vector<int32_t>{5}), "5,");
}

TEST(ViolatorReportForm, SendsEveryFieldInItsOrder) {
  ViolatorReportInput in;
  in.sender = Player("u1", "Alice", 1516, "iOS");
  // The violator's name is left unset, not empty, to show that the form turns a missing name into
  // an empty text and still sends the field.
  in.violator = Player("u2", std::nullopt, 1484, "Android");
  in.score = 4;
  in.reason = "bad name";
  in.reasonNum = 2;
  const platform::HttpFields f = ViolatorReportForm(in);
  // The two players' fields are not kept in two blocks here: violator_os comes before sender_os,
  // and the ban ids stand at the very end, again violator first.
  const std::vector<std::string> order = {
      "sender_userid",   "sender_username",   "sender_totalwin",   "sender_totallose",   "sender_rensyo",
      "sender_rate",     "violator_userid",   "violator_username", "violator_totalwin",  "violator_totallose",
      "violator_rensyo", "violator_rate",     "score",             "friendmode",         "msmode",
      "mspo_matchid",    "ratemode",          "friendroomkey",     "violator_os",        "sender_os",
      "reason",          "reasonnum",         "violator_mrxid_user_ban", "sender_mrxid_user_ban"};
  EXPECT_EQ(Names(f), order);
  // The opponent has no name.
  ExpectValues(f, {{"violator_username", ""}, {"sender_rate", "1516"}, {"score", "4"}, {"reason", "bad name"},
                   {"reasonnum", "2"}, {"violator_mrxid_user_ban", "ban-u2"}, {"sender_os", "iOS"}});
}

TEST(ViolatorReportForm, TheModeFlagsAndTheirKeysGoTogether) {
  struct Case {
    bool friendMode, partner;
    const char *friendFlag, *msFlag, *rateFlag, *matchId, *roomKey;
  };
  // ratemode is 1 only when both other flags are off. Each key goes with its own flag: the match
  // id with msmode, the room key with friendmode. In the last row both flags are on, so both keys
  // are sent.
  const Case cases[] = {
      {false, false, "0", "0", "1", "", ""},
      {true, false, "1", "0", "0", "", "room7"},
      {false, true, "0", "1", "0", "m-9", ""},
      {true, true, "1", "1", "0", "m-9", "room7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "friend " << c.friendMode << " partner " << c.partner);
    ViolatorReportInput in;
    in.friendMode = c.friendMode;
    in.partnerMatch = c.partner;
    // Both keys are filled in for every row, so an empty text in the form shows that the flag held
    // the key back, not that there was none.
    in.partnerMatchId = "m-9";
    in.friendRoomKey = "room7";
    // No reason chosen.
    ExpectValues(ViolatorReportForm(in), {{"friendmode", c.friendFlag},
                                          {"msmode", c.msFlag},
                                          {"ratemode", c.rateFlag},
                                          {"mspo_matchid", c.matchId},
                                          {"friendroomkey", c.roomKey},
                                          {"reasonnum", "-1"}});
  }
}

}  // namespace
}  // namespace zt::match
