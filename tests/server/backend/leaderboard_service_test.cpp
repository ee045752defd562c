// The backend's leaderboard operations over HTTP: the top and the page around the caller
// with each player's name and avatar, the checks on the request, a season reset while the
// service runs, and the boards rebuilt from the store after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/backend/backend_fixture.h"
#include "server/backend/sqlite_backend_store.h"

namespace zt::test {
namespace {

using nlohmann::json;

// The two values a login hands back: the token goes with each later request as that player, and
// the id is what a board row carries as player_id.
struct Player {
  std::string token, id;
};

class LeaderboardService : public ::testing::Test {
 protected:
  // Registers a player and puts them on the board through Rate. A login answer without one of the
  // two fields leaves it empty here, so the first check that notices is the expected 200 in Rate.
  Player Join(const std::string& customId, const std::string& name, int rating, const std::string& avatar = "") {
    const json login = b.Login(customId);
    Player p{login.value("session", ""), login.value("player_id", "")};
    b.PostJson("/v1/display-name", {{"display_name", name}}, p.token);
    if (!avatar.empty()) b.PostJson("/v1/avatar", {{"avatar_url", avatar}}, p.token);
    Rate(p, rating);
    return p;
  }
  void Rate(const Player& p, int rating) {
    // The extra pair of braces makes "statistics" a list holding one object, not the object
    // itself.
    EXPECT_EQ(b.PostJson("/v1/statistics", {{"statistics", {{{"name", "Season7_Rate_All"}, {"value", rating}}}}}, p.token)
                  .status,
              200);
    b.Advance(1);
  }
  // Keeps the order of the entries, so comparing the result with a list of names checks the
  // ranking as well as who is on the board.
  static std::vector<std::string> Names(const json& answer) {
    std::vector<std::string> names;
    for (const json& e : answer["entries"]) names.push_back(e["display_name"]);
    return names;
  }

  BackendFixture b;
};

TEST_F(LeaderboardService, TopAndAroundAgreeWithTheStatistics) {
  ASSERT_TRUE(b.ok());
  const Player ann = Join("lb-ann", "Ann", 1600, "3");
  const Player bob = Join("lb-bob", "Bob", 1516);
  const Player cat = Join("lb-cat", "Cat", 1700);
  Join("lb-dan", "Dan", 1484);
  // Neither start nor max is given, so the defaults have to cover all four players: 1700, 1600,
  // 1516, 1484.
  const Answer top = b.Get("/v1/leaderboard?statistic=Season7_Rate_All", bob.token);
  ASSERT_EQ(top.status, 200);
  EXPECT_EQ(Names(top.body), (std::vector<std::string>{"Cat", "Ann", "Bob", "Dan"}));
  // Compares the whole object, so a missing or an additional field fails too. Positions count from
  // 0, which makes Ann, second on the board, position 1.
  EXPECT_EQ(top.body["entries"][1], (json{{"position", 1},
                                          {"player_id", ann.id},
                                          {"value", 1600},
                                          {"display_name", "Ann"},
                                          {"avatar_url", "3"}}));

  // Bob stands at position 2. A page of three has one row above him and one below, so it covers
  // positions 1 to 3.
  const Answer around = b.Get("/v1/leaderboard/around?statistic=Season7_Rate_All&max=3", bob.token);
  ASSERT_EQ(around.status, 200);
  EXPECT_EQ(Names(around.body), (std::vector<std::string>{"Ann", "Bob", "Dan"}));
  // The position is the one on the board, not the index within the page: Bob is entry 1 here and
  // still position 2.
  EXPECT_EQ(around.body["entries"][1]["position"], 2);

  // Cat falls below everyone: both views follow at once.
  Rate(cat, 1000);
  // The board is now Ann 1600, Bob 1516, Dan 1484, Cat 1000. Starting at 2 leaves two rows, fewer
  // than the five asked for.
  EXPECT_EQ(Names(b.Get("/v1/leaderboard?statistic=Season7_Rate_All&start=2&max=5", bob.token).body),
            (std::vector<std::string>{"Dan", "Cat"}));

  // A player who never played has no row: nothing around them.
  const std::string newcomer = b.NewSession("lb-new");
  const Answer none = b.Get("/v1/leaderboard/around?statistic=Season7_Rate_All", newcomer);
  ASSERT_EQ(none.status, 200);
  EXPECT_TRUE(none.body["entries"].empty());
}

TEST_F(LeaderboardService, RequestsAreChecked) {
  ASSERT_TRUE(b.ok());
  const Player p = Join("lb-check", "Eve", 1500);
  // The limits are tried from both sides: a max of 0 or 101 is refused and 100 is taken. The last
  // case starts at 5 on a board of one player, which is a valid request and not an error.
  const struct {
    std::string path;
    std::string token;
    int status;
  } cases[] = {
      {"/v1/leaderboard?statistic=Season7_Rate_All", "", 401},
      {"/v1/leaderboard?statistic=Season7_Rate_All", "forged", 401},
      {"/v1/leaderboard", p.token, 400},
      {"/v1/leaderboard?statistic=a%20b", p.token, 400},
      {"/v1/leaderboard?statistic=Season7_Rate_All&max=0", p.token, 400},
      {"/v1/leaderboard?statistic=Season7_Rate_All&max=101", p.token, 400},
      {"/v1/leaderboard?statistic=Season7_Rate_All&start=-1", p.token, 400},
      {"/v1/leaderboard?statistic=Season7_Rate_All&start=1e3", p.token, 400},
      {"/v1/leaderboard/around?statistic=Season7_Rate_All&max=99999999999999", p.token, 400},
      {"/v1/leaderboard?statistic=Season7_Rate_All&start=5&max=100", p.token, 200},
  };
  for (const auto& c : cases) {
    const Answer a = b.Get(c.path, c.token);
    EXPECT_EQ(a.status, c.status) << c.path;
    if (c.status != 200) {
      EXPECT_TRUE(a.body.contains("error")) << c.path;
    }
  }
}

TEST_F(LeaderboardService, ANewSeasonStartsEmptyAndBoardsSurviveARestart) {
  ASSERT_TRUE(b.ok());
  const Player ann = Join("lb-s-ann", "Ann", 1600);
  const Player bob = Join("lb-s-bob", "Bob", 1550);
  // Restarting before the reset shows that version 0 comes back from the store, and that Ann's
  // token still works afterwards.
  b.Restart();
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(Names(b.Get("/v1/leaderboard?statistic=Season7_Rate_All", ann.token).body),
            (std::vector<std::string>{"Ann", "Bob"}));

  // The operator resets the season while the service runs.
  {
    engine::Log quiet;
    quiet.SetSink({});
    // A second store on the same database file, opened beside the running service. It is closed at
    // the end of this block, before the next request.
    const auto store = server::SqliteBackendStore::Open(server::BackendService::DatabaseFile(b.dataDir()), quiet);
    ASSERT_TRUE(store);
    // The call returns the new version. The board began at 0, so the first reset gives 1.
    ASSERT_EQ(store->BumpStatisticVersion("Season7_Rate_All"), 1);
  }
  const Answer fresh = b.Get("/v1/leaderboard?statistic=Season7_Rate_All", ann.token);
  EXPECT_EQ(fresh.body["version"], 1);
  EXPECT_TRUE(fresh.body["entries"].empty());
  // Only Bob scores in the new season. Ann's 1600 from version 0 is higher, so she would stand
  // first if old rows were still counted.
  Rate(bob, 1516);
  EXPECT_EQ(Names(b.Get("/v1/leaderboard?statistic=Season7_Rate_All", ann.token).body),
            (std::vector<std::string>{"Bob"}));
  // The rebuild has to load the current version only: the old season's rows must not come back
  // with it.
  b.Restart();
  EXPECT_EQ(Names(b.Get("/v1/leaderboard?statistic=Season7_Rate_All", ann.token).body),
            (std::vector<std::string>{"Bob"}));
}

}  // namespace
}  // namespace zt::test
