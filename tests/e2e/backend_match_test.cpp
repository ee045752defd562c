// End to end with every service: `ziptumble-server all` on a fresh data directory, and two
// headless games that log in and play a rated match over it. The second game is a copy of
// the first one's installation, so its login finds the account bound to another player and
// makes a fresh one. Afterwards the backend, read through its HTTP API, holds both accounts
// with their statistics, the leaderboard ranks them by the new ratings, and `reports --list`
// shows both match logs and the report of that re-creation.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/http.h"
#include "tests/e2e/e2e_support.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
using namespace std::chrono_literals;

// "http://127.0.0.1:N" (or "127.0.0.1:N" for the rooms) of a service of the stack once it
// listens; empty when it did not come up.
std::string ListeningAddress(ChildProcess& stack, const std::string& service) {
  const std::string marker = service + ": listening on ";
  if (!stack.WaitForStderr(marker, Clock::now() + 10s)) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string err = stack.Stderr();
    const size_t at = err.find(marker) + marker.size();
    const size_t end = err.find_first_of(" \n", at);
    if (end != std::string::npos) return err.substr(at, end - at);
    std::this_thread::sleep_for(10ms);
  }
  return {};
}

json Call(const std::string& url, const std::string& token, std::optional<json> post = std::nullopt) {
  platform::HttpFields headers;
  if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
  const platform::HttpResponse answer = platform::PerformHttpRequest(
      post ? platform::HttpRequest::PostJson(url, post->dump(), headers) : platform::HttpRequest::Get(url, headers));
  json body = json::parse(answer.body, nullptr, false);
  body["http_status"] = answer.status;
  return body;
}

void SetStored(const std::filesystem::path& profile, const std::string& key, const std::string& value,
               const std::filesystem::path& cwd) {
  ChildProcess tool(ZT_STORE_TOOL_BINARY, {"set", "--profile", profile.string(), key, value}, cwd, "store");
  ASSERT_TRUE(tool.spawned());
  ASSERT_EQ(tool.Wait(Clock::now() + 10s), 0) << tool.Stderr();
}

TEST(BackendMatch, TwoGamesLogInPlayARatedMatchAndTheBackendHoldsBothAccounts) {
  zt::testing::TempDir dir;
  const auto data = dir.path() / "services";
  // The operator's switch for the match logs, which the games read with the title data.
  std::filesystem::create_directories(data);
  std::ofstream(data / "title-data.json") << R"({"SendGameInfo": "true"})";
  ChildProcess stack(ZT_SERVER_BINARY,
                     {"all", "--rooms-port", "0", "--backend-port", "0", "--reports-port", "0", "--files-port", "0",
                      "--time-port", "0", "--data", data.string()},
                     dir.path(), "stack");
  ASSERT_TRUE(stack.spawned());
  const std::string rooms = ListeningAddress(stack, "rooms"), backend = ListeningAddress(stack, "backend"),
                    reports = ListeningAddress(stack, "reports"), files = ListeningAddress(stack, "files");
  ASSERT_FALSE(rooms.empty() || backend.empty() || reports.empty() || files.empty()) << stack.Stderr();

  const auto game = [&](const std::filesystem::path& profile) {
    return std::vector<std::string>{"--profile", profile.string(), "--rooms", rooms, "--backend", backend, "--files",
                                    files, "--reports", reports, "--headless", "--autoplay", "--level", "1",
                                    "--matches", "1"};
  };
  const std::vector<std::string> env = {"ZT_TIME_SCALE=6", "ZT_TIMEOUT=45"};
  const auto start = Clock::now();
  const auto profileA = dir.path() / "a", profileB = dir.path() / "b";
  ChildProcess a(ZT_GAME_BINARY, game(profileA), dir.path(), "a", env);
  ASSERT_TRUE(a.spawned());
  // The first game makes its room only once it logged in and bound its account to itself.
  ASSERT_TRUE(stack.WaitForStderr("created by session", start + 20s)) << stack.Stderr() << a.Stderr();
  const std::string customIdA = StoredValue(profileA, "mrxplayfabid2", dir.path());
  SetStored(profileB, "mrxplayfabid2", customIdA, dir.path());
  ChildProcess b(ZT_GAME_BINARY, game(profileB), dir.path(), "b", env);
  ASSERT_TRUE(b.spawned());

  const auto deadline = start + 60s;
  const std::optional<int> codeA = a.Wait(deadline), codeB = b.Wait(deadline);
  ASSERT_TRUE(codeA && codeB) << "no result in time\nA:\n" << a.Stderr() << "\nB:\n" << b.Stderr();
  EXPECT_EQ(*codeA, 0) << a.Stderr();
  EXPECT_EQ(*codeB, 0) << b.Stderr();
  const std::vector<MatchLine> linesA = MatchLines(a.Stdout()), linesB = MatchLines(b.Stdout());
  ASSERT_EQ(linesA.size(), 1u) << a.Stdout();
  ASSERT_EQ(linesB.size(), 1u) << b.Stdout();
  EXPECT_NE(linesA[0].win, linesB[0].win);

  const std::string customIdB = StoredValue(profileB, "mrxplayfabid2", dir.path());
  EXPECT_NE(customIdB, customIdA) << "the copy made an account of its own";
  std::set<std::string> players;
  std::map<std::string, std::string> sessionOf;  // by player
  for (const auto& [profile, customId] : {std::pair{profileA, customIdA}, std::pair{profileB, customIdB}}) {
    SCOPED_TRACE(profile.filename().string());
    const json login = Call(backend + "/v1/login", "", json{{"custom_id", customId}, {"create", false}});
    ASSERT_EQ(login["http_status"], 200) << login.dump();
    EXPECT_FALSE(login["created"].get<bool>()) << "the game made the account";
    players.insert(login["player_id"].get<std::string>());
    const std::string session = login["session"];
    sessionOf[login["player_id"]] = session;

    std::map<std::string, int> statistics;
    const json read = Call(backend + "/v1/statistics", session);
    for (const json& s : read["statistics"]) statistics[s["name"]] = s["value"];
    const int rating = std::stoi(StoredValue(profile, "Rating_Season7", dir.path()));
    const int rensyo = std::stoi(StoredValue(profile, "Rensyo_Season7", dir.path()));
    EXPECT_EQ(statistics["Season7_Rate_All"], rating);
    EXPECT_EQ(statistics["Season7_Rate_Month"], rating);
    EXPECT_EQ(statistics["Season7_Successive_Win"], rensyo) << "both ratings are above 1420";
    EXPECT_EQ(statistics["Season7_Successive_Win_Month"], rensyo);
    // Only the re-created account got the local record's best values at its creation.
    EXPECT_EQ(statistics.count("Rate_All"), profile == profileB ? 1u : 0u);

    const json own = Call(backend + "/v1/user-data", session)["data"];
    EXPECT_EQ(own["mrxid_new"]["permission"], "Private") << own.dump();
    EXPECT_FALSE(own["deviceid_new"]["value"].get<std::string>().empty());
  }
  EXPECT_EQ(players.size(), 2u);

  // The leaderboard agrees with the statistics: the winner on top, each player found around
  // itself at the same position.
  const json top = Call(backend + "/v1/leaderboard?statistic=Season7_Rate_All", sessionOf.begin()->second);
  ASSERT_EQ(top["entries"].size(), 2u) << top.dump();
  EXPECT_EQ(top["entries"][0]["value"], 1516);
  EXPECT_EQ(top["entries"][1]["value"], 1484);
  for (const json& entry : top["entries"]) {
    const json around =
        Call(backend + "/v1/leaderboard/around?statistic=Season7_Rate_All&max=1", sessionOf[entry["player_id"]]);
    ASSERT_EQ(around["entries"].size(), 1u) << around.dump();
    EXPECT_EQ(around["entries"][0]["player_id"], entry["player_id"]);
    EXPECT_EQ(around["entries"][0]["position"], entry["position"]);
  }

  ChildProcess list(ZT_SERVER_BINARY, {"reports", "--list", "--data", data.string()}, dir.path(), "list");
  ASSERT_EQ(list.Wait(Clock::now() + 10s), 0) << list.Stderr();
  const std::string listed = list.Stdout();
  EXPECT_EQ(Occurrences(listed, "/top/registergameinfo"), 2u) << "each game's match log\n" << listed;
  EXPECT_EQ(Occurrences(listed, "/top/simplereport_register"), 1u) << listed;
  EXPECT_NE(listed.find("content=\"Recreate: "), std::string::npos) << listed;
  for (const std::string& secret : {customIdA, customIdB}) {
    EXPECT_EQ(listed.find(secret), std::string::npos) << "a login identifier is a secret";
    EXPECT_EQ(stack.Stderr().find(secret), std::string::npos) << "a login identifier is a secret";
  }

  stack.Signal(SIGTERM);
  EXPECT_EQ(stack.Wait(Clock::now() + 5s), 0);
}

}  // namespace
}  // namespace zt::e2e
