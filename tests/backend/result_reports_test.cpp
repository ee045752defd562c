// What a recorded result sends, against the real backend service: the statistics of rated
// and event results with their gates and the record consistency rule, the per-user data,
// and the platform leaderboard's four scores on iPhone. Results are recorded through the
// result recorder, so the sink is reached the way the game reaches it.
#include "backend/result_reports.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "backend/statistics_upload.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "platform/platform_leaderboard.h"
#include "results/result_recorder.h"
#include "tests/backend/backend_phone_fixture.h"

namespace zt::backend {
namespace {

namespace keys = core::keys;
using Statistics = std::map<std::string, int>;

// The fixture opens the gates on the way from a recorded result to the server, and the tests then
// close single ones. What was sent is judged by what the server holds afterwards, read back
// through a separate session of the same account.
class ResultReportsTest : public BackendPhoneTest {
 protected:
  // A phone that may report: logged in (unless `url` is closed), a current build, and the
  // report sink registered with the one-in-three draw fixed to `drawHits`.
  std::unique_ptr<engine::Runtime> ReportingPhone(const std::string& name, bool drawHits,
                                                  const std::string& deviceKind = {},
                                                  std::optional<std::string> url = std::nullopt) {
    // Without a `url` the phone talks to the running test server; a test that needs no backend
    // passes a closed one.
    auto rt = Phone(dir_.path() / name, url ? *url : BackendUrl(), deviceKind);
    platform::Stores& stores = core::StoresOf(*rt);
    keys::Write(stores, keys::latestversion, true);
    keys::Write(stores, keys::leaderboard_consent_ok, true);
    RegisterResultReports(*rt);
    // The cast is unchecked and relies on the line above having registered a `ResultReports` as
    // the sink. The lambda copies `drawHits` because it is called long after this function has
    // returned.
    static_cast<ResultReports*>(rt->services().Get<results::ResultReportSink>())->oneInThree = [drawHits] {
      return drawHits;
    };
    // The outcome is not checked here, since with a closed URL the login has to fail; tests that
    // need it look at `successLogin` themselves.
    LoggedIn(*rt);
    return rt;
  }
  static std::string CustomId(engine::Runtime& rt) { return std::string(keys::Read(core::StoresOf(rt), keys::mrxplayfabid2)); }
  Statistics StatisticsOf(engine::Runtime& rt) {
    Statistics values;
    // The phone's own identifier opens the session, so the statistics are those of its account. An
    // account that never posted any gives an empty map.
    const test::Answer read = server_.Get("/v1/statistics", server_.NewSession(CustomId(rt)));
    EXPECT_EQ(read.status, 200) << read.body.dump();
    for (const auto& item : read.body["statistics"]) values[item["name"]] = item["value"];
    return values;
  }
  // The rated record before a result: the rating (against an equal opponent a win adds 16),
  // the streak, its best and the season's wins.
  static void SetSeason7(engine::Runtime& rt, int rating, int rensyo, int rensyoRecord = 0, int winCount = 0) {
    platform::Stores& stores = core::StoresOf(rt);
    const keys::RecordScope season = keys::Season7Scope();
    keys::Write(stores, keys::RecordKey(keys::Rating, season), rating);
    // The opponent gets the same rating, which makes the change 16 either way: from 1500 a win
    // leads to 1516 and a loss to 1484.
    keys::Write(stores, keys::Rating_aite, rating);
    keys::Write(stores, keys::RecordKey(keys::Rensyo, season), rensyo);
    keys::Write(stores, keys::RecordKey(keys::RensyoRecord, season), rensyoRecord);
    keys::Write(stores, keys::RecordKey(keys::WinCount, season), winCount);
  }
};

TEST(StatisticNames, EventIdentifiersInTitleCase) {
  // A word wholly in capitals stays as it is ("XW2021"), while in a mixed one all letters after
  // the first become small ("pANDA" gives "Panda"). Spaces start a new word, and an empty
  // identifier stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"dinosaur", "Dinosaur"}, {"icemode", "Icemode"}, {"cow2021", "Cow2021"}, {"XW2021", "XW2021"},
      {"pANDA", "Panda"},       {"two words", "Two Words"}, {"", ""},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(TitleCaseEventId(id), expected) << id;
}

TEST_F(ResultReportsTest, ARatedResultPostsTheStreakOnlyFrom1420) {
  ASSERT_TRUE(server_.ok());
  struct Case {
    int ratingBefore;
    Statistics expected;
  };
  // The limit is compared with the rating after the win: 1403 + 16 = 1419 stays below it and posts
  // no streak, 1404 + 16 = 1420 reaches it and posts one. The streak of 2 before the win is posted
  // as 3.
  const Case cases[] = {
      {1403, {{"Season7_Rate_All", 1419}, {"Season7_Rate_Month", 1419}}},
      {1404,
       {{"Season7_Rate_All", 1420},
        {"Season7_Rate_Month", 1420},
        {"Season7_Successive_Win", 3},
        {"Season7_Successive_Win_Month", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratingBefore);
    auto rt = ReportingPhone("rated" + std::to_string(c.ratingBefore), false);
    SetSeason7(*rt, c.ratingBefore, 2, 2, 2);
    results::ResultRecorder(*rt).recordResultSeason7(true, 7);
    ASSERT_TRUE(Settle(*rt));
    // Comparing the whole map also catches a statistic that should not have been sent.
    EXPECT_EQ(StatisticsOf(*rt), c.expected);
    EXPECT_FALSE(AccountData(server_, CustomId(*rt)).contains("rate_Season7")) << "the draw missed";
  }
}

TEST_F(ResultReportsTest, AHitDrawWritesTheRatedResultAsPublicData) {
  ASSERT_TRUE(server_.ok());
  auto rt = ReportingPhone("public", true);
  // The loss takes the rating from 1500 to 1484 and the losing streak from -2 to -3. The signed
  // streak is what "rensyorecord_Season7" is expected to hold, not a best value.
  SetSeason7(*rt, 1500, -2);
  platform::Stores& stores = core::StoresOf(*rt);
  keys::Write(stores, keys::LastScore0Result, 2);
  // The result adds its 4 animals to these 30, which gives the "34" expected below.
  keys::Write(stores, keys::RecordKey(keys::TotalAnimal, keys::Season7Scope()), 30);
  results::ResultRecorder(*rt).recordResultSeason7(false, 4);
  ASSERT_TRUE(Settle(*rt));
  // Another player reads it: every key is Public.
  const std::string player = PlayfabManager::Instance(*rt).myplayfabid;
  const test::Answer read = server_.Get("/v1/players/" + player + "/public-data", server_.NewSession("another-player-1"));
  ASSERT_EQ(read.status, 200) << read.body.dump();
  std::map<std::string, std::string> data;
  for (const auto& [key, entry] : read.body["data"].items()) data[key] = entry["value"];
  const std::map<std::string, std::string> expected = {
      {"icon", "1"},
      {"totalwin_Season7", "0"},
      {"totallose_Season7", "1"},
      {"totalanimal", "34"},
      {"rensyorecord_Season7", "-3"},
      {"rate_Season7", "1484"},
      {"os", "Android"},
      {"version", core::DeviceOf(*rt).appVersion},
      {"mrxid", core::GameId::Instance(*rt).GetAndGenerateUserId()},
      {"mrx_ban_nameban_id", core::GameId::Instance(*rt).GetIDForBanAndNameBan()},
      {"LastScore0Result", "2"},
  };
  // A key the server did not return reads as an empty string and fails the comparison; further
  // keys on the server are not objected to.
  for (const auto& [key, value] : expected) EXPECT_EQ(data[key], value) << key;
  EXPECT_TRUE(AnyLogHolds("Successfully updated user data"));
}

// Each gate keeps the statistics off the leaderboards; only some of them also keep the
// per-user data back.
TEST_F(ResultReportsTest, EachGateKeepsTheStatisticsBack) {
  ASSERT_TRUE(server_.ok());
  // `set` closes one gate on a phone that could otherwise report, and `userData` tells whether the
  // per-user data still goes out behind that gate.
  struct Case {
    const char* name;
    std::function<void(engine::Runtime&)> set;
    bool userData;
    const char* deviceKind = "";
  };
  const Case cases[] = {
      {"older than required", [](engine::Runtime& rt) { keys::Write(core::StoresOf(rt), keys::latestversion, false); },
       false},
      {"barred from leaderboards",
       [](engine::Runtime& rt) { keys::Write(core::StoresOf(rt), keys::leaderboard_ban, true); }, true},
      {"build older than the season", [](engine::Runtime& rt) { core::QZMrxConfig::Instance(rt).seasonNumberServer = 8; },
       true},
      {"iPhone without consent",
       [](engine::Runtime& rt) {
         // Takes back the consent that `ReportingPhone` has stored; it matters on the iPhone,
         // which this row therefore asks for.
         keys::Write(core::StoresOf(rt), keys::leaderboard_consent_ok, false);
         keys::Write(core::StoresOf(rt), keys::PlayCount, 3);
       },
       true, "iphone-x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The draw is fixed to hit, so missing per-user data can be put down to the gate and not to
    // chance.
    auto rt = ReportingPhone(c.name, true, c.deviceKind);
    ASSERT_TRUE(PlayfabManager::Instance(*rt).successLogin);
    // After the win the rating is 1616, well above 1420, so without the gate both the rating and
    // the streak would be posted.
    SetSeason7(*rt, 1600, 4, 4, 10);
    // The gate closes after the login and just before the result, so the login itself is not
    // affected by it.
    c.set(*rt);
    results::ResultRecorder(*rt).recordResultSeason7(true, 5);
    ASSERT_TRUE(Settle(*rt));
    EXPECT_EQ(StatisticsOf(*rt), Statistics{});
    EXPECT_EQ(AccountData(server_, CustomId(*rt)).contains("rate_Season7"), c.userData);
    EXPECT_EQ(keys::Read(core::StoresOf(*rt), keys::RecordKey(keys::Rating, keys::Season7Scope())), 1616)
        << "the local record is written all the same";
  }
}

TEST_F(ResultReportsTest, AStreakTheSeasonsWinsCannotExplainResetsTheRecordAndBans) {
  ASSERT_TRUE(server_.ok());
  struct Case {
    const char* name;
    int rensyoBefore, recordBefore, winsBefore;  // the win adds one to each
    bool reset;
  };
  // The win makes the streak 50 in the first two rows. With 60 wins in the season that is
  // possible, with 10 it is not, and the record is reset. In the last row the streak reaches 49,
  // below the threshold, so the 10 wins are not held against the best of 60.
  const Case cases[] = {
      {"at the threshold, wins above the best", 49, 49, 59, false},
      {"at the threshold, wins below the best", 49, 49, 9, true},
      {"below the threshold, wins below the best", 48, 60, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rt = ReportingPhone(c.name, false);
    SetSeason7(*rt, 1600, c.rensyoBefore, c.recordBefore, c.winsBefore);
    results::ResultRecorder(*rt).recordResultSeason7(true, 5);
    ASSERT_TRUE(Settle(*rt));
    const platform::Stores& stores = core::StoresOf(*rt);
    const keys::RecordScope season = keys::Season7Scope();
    const Statistics written = StatisticsOf(*rt);
    // The ban and the reset go together: a record that is kept must not ban the player.
    EXPECT_EQ(core::GameId::Instance(*rt).isBanned_renew(), c.reset);
    if (c.reset) {
      // Nothing was posted, not even the rating, so the check comes before the upload.
      EXPECT_EQ(written, Statistics{});
      // The rating goes back to the starting value of 1500, and the streak and its best to 0.
      EXPECT_EQ(keys::Read(stores, keys::RecordKey(keys::Rating, season)), 1500);
      EXPECT_EQ(keys::Read(stores, keys::RecordKey(keys::Rensyo, season)), 0);
      EXPECT_EQ(keys::Read(stores, keys::RecordKey(keys::RensyoRecord, season)), 0);
    } else {
      // 50 in the first row and 49 in the last. `at` throws if the statistic was not posted, which
      // fails the test too.
      EXPECT_EQ(written.at("Season7_Successive_Win"), c.rensyoBefore + 1);
      EXPECT_EQ(written.at("Season7_Rate_All"), 1616);
    }
  }
}

TEST_F(ResultReportsTest, AnEventResultPostsItsRatingAndAStreakNeverBelowZero) {
  ASSERT_TRUE(server_.ok());
  struct Case {
    bool win;
    int rensyoBefore;
    int streakPosted;
  };
  // A loss takes the streak from -2 to -3, and the statistic is held at 0; a win takes it from 1
  // to 2, which is posted unchanged.
  for (const Case& c : {Case{false, -2, 0}, Case{true, 1, 2}}) {
    SCOPED_TRACE(c.win);
    // The draw is fixed to miss, yet the per-user data is expected below: for event results it
    // does not depend on the draw.
    auto rt = ReportingPhone(c.win ? "event-win" : "event-loss", false);
    // The event identifier has to match the record scope used below. In title case it also ends
    // the names of the statistics, as in "EventRateIcemode".
    core::QZMrxConfig::Instance(*rt).eventID = "icemode";
    platform::Stores& stores = core::StoresOf(*rt);
    const keys::RecordScope scope = keys::EventScope("icemode");
    keys::Write(stores, keys::RecordKey(keys::Rensyo, scope), c.rensyoBefore);
    const results::RecordedResult r = results::ResultRecorder(*rt).recordResultEventMode(c.win, 10);
    ASSERT_TRUE(Settle(*rt));
    // The expected rating is taken from the recorder's own result, so the test does not repeat the
    // rating formula.
    EXPECT_EQ(StatisticsOf(*rt), (Statistics{{"EventRateIcemode", r.rating}, {"EventSuccessiveWinIcemode", c.streakPosted}}));
    const nlohmann::json data = AccountData(server_, CustomId(*rt));
    EXPECT_EQ(data["rensyoEvent"]["value"], std::to_string(r.rensyo)) << "the signed streak, unlike the statistic";
    EXPECT_EQ(data["rateEvent"]["value"], std::to_string(r.rating));
    EXPECT_EQ(data["totalwinEvent"]["value"], c.win ? "1" : "0");
    EXPECT_EQ(data["rateEvent"]["permission"], "Public");
  }
}

TEST_F(ResultReportsTest, AFriendResultSendsNothing) {
  ASSERT_TRUE(server_.ok());
  // All gates are open and the draw hits, so the kind of result is what keeps everything back.
  auto rt = ReportingPhone("friend", true);
  keys::Write(core::StoresOf(*rt), keys::roomname, "abc");
  results::ResultRecorder(*rt).recordResultFriend(true, 10);
  ASSERT_TRUE(Settle(*rt));
  EXPECT_EQ(StatisticsOf(*rt), Statistics{});
  EXPECT_FALSE(AccountData(server_, CustomId(*rt)).contains("icon"));
}

// The platform scores of a rated result go out on iPhone a moment later, with or without the
// backend, once the player tried to sign in to the platform's leaderboards in this run.
TEST_F(ResultReportsTest, APlatformLeaderboardGetsFourScoresOnIPhoneOnly) {
  using Score = platform::RecordingPlatformLeaderboard::Score;
  // `signIn` tells whether a sign-in was tried, `signInRefused` whether the platform turned it
  // down. A refused attempt has to count like none at all.
  struct Case {
    const char* name;
    const char* deviceKind;
    bool signIn, banned, latest;
    bool reported;
    bool signInRefused = false;
  };
  const Case cases[] = {
      {"signed in", "iphone-x", true, false, true, true},
      {"no sign-in attempt yet", "iphone-x", false, false, true, false},
      {"sign-in refused", "iphone-x", true, false, true, false, true},
      {"barred from leaderboards", "iphone-x", true, true, true, false},
      {"older than required", "iphone-x", true, false, false, false},
      {"android", "android", true, false, true, false},
  };
  // With no backend the login fails in all rows, and the first row still expects its scores, so
  // they do not depend on a login.
  const std::string closed = ClosedUrl();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rt = ReportingPhone(c.name, false, c.deviceKind, closed);
    platform::Stores& stores = core::StoresOf(*rt);
    // The win turns a rating of 1500 into 1516, a streak of 1 into 2 and 4 wins into 5, the
    // numbers in the expected scores.
    SetSeason7(*rt, 1500, 1, 1, 4);
    keys::Write(stores, keys::leaderboard_ban, c.banned);
    keys::Write(stores, keys::latestversion, c.latest);
    // The cast throws if the runtime holds another implementation, since only the recording one
    // can tell what was reported.
    auto& board = dynamic_cast<platform::RecordingPlatformLeaderboard&>(rt->services().Require<platform::PlatformLeaderboard>());
    // Has to be set before `SignIn`, which takes its outcome from it.
    board.signInSucceeds = !c.signInRefused;
    if (c.signIn) board.SignIn({});
    results::ResultRecorder(*rt).recordResultSeason7(true, 3);
    EXPECT_TRUE(board.reported().empty()) << "not before the delay";
    // The rows that expect no scores wait past the delay as well, so an empty list means that
    // nothing was sent and not that it was still to come.
    rt->Advance(kRankingScoresDelaySeconds + 0.05f);
    // The vectors are compared in order, so the scores must also go out in this sequence.
    const std::vector<Score> expected = {{"winsperday2", 1}, {"winstotal", 5}, {"winningstreak2", 2}, {"rating2", 1516}};
    EXPECT_EQ(board.reported(), c.reported ? expected : std::vector<Score>{});
  }
}

}  // namespace
}  // namespace zt::backend
