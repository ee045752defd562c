// The backend as operators run it: `ziptumble-server backend` and `all` as real processes on
// free ports, the operator's title-data and statistic-version commands beside a running
// server, and a log without custom identifiers.
#include <signal.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <thread>

#include "platform/network_time.h"
#include "platform/test_support/temp_dir.h"
#include "server/files/service_process.h"

namespace zt::test {
namespace {

using nlohmann::json;
using std::chrono::seconds;
using std::chrono::steady_clock;

// Runs the binary to its end; its exit code, or -1.
int RunToEnd(const std::filesystem::path& outputs, std::vector<std::string> args) {
  e2e::ChildProcess p(ZT_SERVER_BINARY, std::move(args), outputs, "command");
  // A run that gives no exit code within the ten seconds yields -1, which matches none of the
  // codes the tests expect (0, 1 or 2), so a hang fails as a mismatch.
  return p.Wait(steady_clock::now() + seconds(10)).value_or(-1);
}

// The port of the `name` service's "listening on" line, 0 when it did not come.
// The port of the service's "NAME: ... listening on" line; `marker` is how that line begins.
int ListeningPort(e2e::ChildProcess& p, const std::string& name, std::string marker = {}) {
  // `name` serves only to build the default marker; a service whose line begins differently passes
  // its own and `name` goes unused.
  if (marker.empty()) marker = name + ": listening on ";
  const auto deadline = steady_clock::now() + seconds(5);
  while (steady_clock::now() < deadline) {
    const std::string err = p.Stderr();
    const size_t line = err.find(marker);
    // The address is looked for from the marker onwards, because under `all` several services
    // write to one stderr and an earlier line's port would otherwise be taken. A missing marker
    // carries npos through, so the loop tries again.
    const size_t colon = line == std::string::npos ? line : err.find("127.0.0.1:", line);
    if (colon != std::string::npos && err.find('\n', colon) != std::string::npos)
      return std::atoi(err.c_str() + colon + 10);
    if (p.Poll()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

json PostJson(httplib::Client& c, const std::string& path, const json& body, const std::string& token = {}) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  const auto r = c.Post(path, headers, body.dump(), "application/json");
  // No HTTP answer gives a null value, and a body that is not JSON gives a discarded one instead
  // of an exception; neither is an object. The status code is dropped, so callers judge by fields
  // of the body such as "error".
  return r ? json::parse(r->body, nullptr, false) : json();
}

json GetJson(httplib::Client& c, const std::string& path, const std::string& token) {
  const auto r = c.Get(path, {{"Authorization", "Bearer " + token}});
  return r ? json::parse(r->body, nullptr, false) : json();
}

// The server keeps running while each operator command runs as a second process on the same data
// directory. The GET after each command therefore shows that the running service picks up the
// change without a restart.
TEST(BackendProcess, AccountsTitleDataAndStatisticsAcrossOperatorCommands) {
  testing::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  StartedService server = StartService(dir.path(), "backend", {"--data", data});
  ASSERT_FALSE(server.url.empty()) << server.process->Stderr();
  httplib::Client c(server.url);

  // Used as the custom identifier and searched for in the log at the end, so it has to be a text
  // that nothing else would print.
  const std::string secret = "Kq1HjS3lH1dP6mR8";
  const json created = PostJson(c, "/v1/login", {{"custom_id", secret}, {"create", true}});
  ASSERT_EQ(created["created"], true) << created;
  const json again = PostJson(c, "/v1/login", {{"custom_id", secret}, {"create", true}});
  EXPECT_EQ(again["created"], false);
  EXPECT_EQ(again["player_id"], created["player_id"]);
  EXPECT_TRUE(again["last_login"].is_string());
  const std::string token = again["session"];

  EXPECT_EQ(RunToEnd(dir.path(), {"backend", "--set-title-data", "EventModeServer7", "true", "--data", data}), 0);
  // Compares the whole object, so a stray extra key would fail as well. The value is the string
  // "true", not a JSON boolean.
  EXPECT_EQ(GetJson(c, "/v1/title-data", token)["data"], (json{{"EventModeServer7", "true"}}));
  EXPECT_EQ(RunToEnd(dir.path(), {"backend", "--set-title-data", "EventModeServer7", "false", "--data", data}), 0);
  EXPECT_EQ(GetJson(c, "/v1/title-data", token)["data"]["EventModeServer7"], "false");

  // The inner pairs make one object and the braces around them a one-element array. The answer is
  // not looked at here; the read below proves that the value was stored.
  PostJson(c, "/v1/statistics", {{"statistics", {{{"name", "Season7_Rate_Month"}, {"value", 1610}}}}}, token);
  EXPECT_EQ(GetJson(c, "/v1/statistics", token)["statistics"][0]["value"], 1610);
  EXPECT_EQ(RunToEnd(dir.path(), {"backend", "--bump-statistic", "Season7_Rate_Month", "--data", data}), 0);
  // The 1610 belonged to the version before the bump, so the player has no entry in the new one
  // until another value is posted.
  EXPECT_TRUE(GetJson(c, "/v1/statistics", token)["statistics"].empty());

  // The process is stopped and waited for before its stderr is read, so the log searched below is
  // complete.
  server.process->Signal(SIGTERM);
  EXPECT_EQ(ExitCode(*server.process), 0);
  const std::string log = server.process->Stderr();
  // Finding this line first shows that the log was captured and names the account by player id;
  // without it the absence check that follows would pass on an empty log.
  EXPECT_NE(log.find("account created player " + created["player_id"].get<std::string>()), std::string::npos) << log;
  EXPECT_EQ(log.find(secret), std::string::npos) << log;
}

// What the operator's command printed.
std::string RunForOutput(const std::filesystem::path& outputs, std::vector<std::string> args, int& code) {
  e2e::ChildProcess p(ZT_SERVER_BINARY, std::move(args), outputs, "output");
  code = p.Wait(steady_clock::now() + seconds(10)).value_or(-1);
  // Both streams are joined, so the checks do not depend on which one a message went to; the order
  // between the two is lost.
  return p.Stdout() + p.Stderr();
}

TEST(BackendProcess, TheOperatorSetsAndListsAPlayersServerOwnedData) {
  testing::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  StartedService server = StartService(dir.path(), "backend", {"--data", data});
  ASSERT_FALSE(server.url.empty()) << server.process->Stderr();
  httplib::Client c(server.url);
  const std::string loginId = "OperatorCaseId01";
  const json login = PostJson(c, "/v1/login", {{"custom_id", loginId}, {"create", true}});
  const std::string player = login["player_id"], token = login["session"];
  // The saved game carries the player's own login identifier, which gives the listing below
  // something it must leave out.
  const std::string copy = R"({"coinCount":5,"playfabLoginID":")" + loginId + R"(","hikitsugiRandomString":""})";
  PostJson(c, "/v1/user-data", {{"data", {{"gamedata_t", copy}, {"icon", "4"}}}, {"permission", "Private"}}, token);
  // Refused even before the operator has set the key, and even for the harmless value "false": the
  // key itself is closed to players.
  EXPECT_EQ(PostJson(c, "/v1/user-data", {{"data", {{"leaderboard_ban", "false"}}}}, token)["error"], "bad_request");

  EXPECT_EQ(RunToEnd(dir.path(), {"backend", "--set-player-data", player, "leaderboard_ban", "true", "--data", data}), 0);
  EXPECT_EQ(RunToEnd(dir.path(), {"backend", "--set-player-data", player, "StopUpdateDeviceAndMrxID", "true", "--data",
                                  data}),
            0);
  const json own = GetJson(c, "/v1/user-data", token)["data"];
  EXPECT_EQ(own["leaderboard_ban"], (json{{"value", "true"}, {"permission", "Private"}})) << "the player reads it";
  EXPECT_EQ(own["StopUpdateDeviceAndMrxID"]["value"], "true");
  // A null value stands for removing the key, the other way a player might undo the ban.
  EXPECT_EQ(PostJson(c, "/v1/user-data", {{"data", {{"leaderboard_ban", nullptr}}}}, token)["error"], "bad_request")
      << "and cannot clear it";

  int code = 0;
  const std::string listing = RunForOutput(dir.path(), {"backend", "--list-player-data", player, "--data", data}, code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(listing.find("leaderboard_ban Private \"true\"\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("icon Private \"4\"\n"), std::string::npos) << listing;
  // Matches only up to the permission, because this value contains the login identifier and is not
  // expected to be shown as it stands.
  EXPECT_NE(listing.find("gamedata_t Private"), std::string::npos) << listing;
  EXPECT_EQ(listing.find(loginId), std::string::npos) << "the login identifier is not shown: " << listing;

  RunForOutput(dir.path(), {"backend", "--set-player-data", "0000000000000000", "leaderboard_ban", "true", "--data", data},
               code);
  // Exit code 1 marks a well-formed command whose player or database does not exist; 2, further
  // down, marks a command refused for what it names.
  EXPECT_EQ(code, 1) << "no such player";
  RunForOutput(dir.path(), {"backend", "--list-player-data", player, "--data", (dir.path() / "typo").string()}, code);
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "typo" / "backend.sqlite")) << "no empty database was made";
  RunForOutput(dir.path(), {"backend", "--bump-statistic", "Spam_000001", "--data", data}, code);
  EXPECT_EQ(code, 2) << "only a declared statistic has versions";
}

TEST(BackendProcess, TwoProcessesOnOneDatabaseCheckNoMoreGuessesThanTheLimit) {
  testing::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  StartedService first = StartService(dir.path(), "backend", {"--data", data});
  ASSERT_FALSE(first.url.empty()) << first.process->Stderr();
  e2e::ChildProcess secondProcess(ZT_SERVER_BINARY, {"backend", "--data", data, "--port", "0"}, dir.path(), "second");
  ASSERT_TRUE(secondProcess.WaitForStderr("listening on ", steady_clock::now() + seconds(5))) << secondProcess.Stderr();
  const std::string err = secondProcess.Stderr();
  // 13 is the length of "listening on "; the rest of that line is the second server's address.
  const size_t at = err.find("listening on ") + 13;
  const std::string secondUrl = err.substr(at, err.find('\n', at) - at);

  httplib::Client c(first.url);
  const json owner = PostJson(c, "/v1/login", {{"custom_id", "TwoProcOwner0001"}, {"create", true}});
  const json guesser = PostJson(c, "/v1/login", {{"custom_id", "TwoProcGuesser01"}, {"create", true}});
  const std::string payload = R"({"playfabLoginID":"TwoProcOwner0001","hikitsugiRandomString":"TwoPr1"})";
  // The backup has to exist before the guessing starts, or the claims would have no password to be
  // checked against.
  ASSERT_TRUE(PostJson(c, "/v1/backup", {{"payload", payload}, {"password", "Right1"}}, owner["session"]).contains("saved"));

  std::atomic<int> checked{0}, locked{0};
  std::vector<std::thread> claims;
  // Odd numbers go to the first process and even ones to the second, ten each. Every guess differs
  // and none is the right password, while the owner and the guessing session stay the same.
  for (int i = 0; i < 20; ++i) {
    claims.emplace_back([&, i] {
      httplib::Client to(i % 2 ? first.url : secondUrl);
      // Twenty slow password checks on a loaded machine can outlast the client's 5 s default.
      to.set_read_timeout(60, 0);
      const json answer = PostJson(to, "/v1/backup/claim", {{"player_id", owner["player_id"]}, {"password", "Wrong" + std::to_string(i)}},
                                   guesser["session"]);
      // value() throws on anything but an object, so a failed request is turned into a text that
      // counts as neither outcome and leaves the totals short of 20.
      const std::string error = answer.is_object() ? answer.value("error", "") : "no answer";
      checked += error == "wrong_password";
      locked += error == "locked";
    });
  }
  // The threads hold references to the counters, the addresses and the logins, so all must end
  // before the totals are read.
  for (std::thread& t : claims) t.join();
  // A count kept by each process would let through up to 5 + 5 = 10 checks; one shared count gives
  // 5 checked and 20 - 5 = 15 locked.
  EXPECT_EQ(checked, 5) << "the count is the database's, shared by both processes";
  EXPECT_EQ(locked, 15);
}

TEST(BackendProcess, AllStartsEveryServiceAndStopsOnSigint) {
  testing::TempDir dir;
  e2e::ChildProcess server(ZT_SERVER_BINARY,
                           {"all", "--rooms-port", "0", "--backend-port", "0", "--reports-port", "0", "--files-port",
                            "0", "--time-port", "0", "--data", (dir.path() / "d").string()},
                           dir.path(), "all");
  const int backend = ListeningPort(server, "backend");
  // Ports that a client connects to below are asserted, since going on with 0 would be pointless;
  // rooms and reports are only expected to come up.
  ASSERT_GT(backend, 0) << server.Stderr();
  EXPECT_GT(ListeningPort(server, "rooms"), 0) << server.Stderr();
  EXPECT_GT(ListeningPort(server, "reports"), 0) << server.Stderr();
  const int files = ListeningPort(server, "files");
  ASSERT_GT(files, 0) << server.Stderr();
  httplib::Client c("127.0.0.1", backend);
  const auto health = c.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  // The files service starts from the example folder in DIR/files.
  httplib::Client f("127.0.0.1", files);
  const auto banList = f.Get("/MRX_config_file/userban.txt");
  ASSERT_TRUE(banList);
  EXPECT_EQ(banList->status, 200);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "d" / "files"));
  // Network time for the gift box and the daily challenges.
  const int time = ListeningPort(server, "time", "time: SNTP with offset ");
  ASSERT_GT(time, 0) << server.Stderr();
  const platform::TimeQueryResult now = platform::QueryTimeServer("127.0.0.1:" + std::to_string(time), 2.0);
  // The first note explains a failed query; the emptiness check is needed because front() on an
  // empty vector is undefined.
  EXPECT_GT(now.milliseconds, 0) << (now.notes.empty() ? "" : now.notes.front());
  server.Signal(SIGINT);
  EXPECT_EQ(ExitCode(server), 0) << server.Stderr();
}

TEST(BackendProcess, CommandLineMistakesExitTwoAndHelpExitsZero) {
  // The mistakes cover a port above 65535, an unknown option for each command, a key without its
  // value and a port that is no number.
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"backend", "--help"}, 0},
      {{"all", "--help"}, 0},
      {{"backend", "--port", "70000"}, 2},
      {{"backend", "--frobnicate", "1"}, 2},
      {{"backend", "--set-title-data", "OnlyKey"}, 2},
      {{"all", "--backend-port", "x"}, 2},
      {{"all", "--colour", "red"}, 2},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    // If a faulty command line were accepted and the server started, it would not end by itself,
    // and the case would report -1 after ten seconds instead of 2.
    EXPECT_EQ(RunToEnd(dir.path(), c.args), c.code) << shown;
  }
}

}  // namespace
}  // namespace zt::test
