// The backend's HTTP operations in-process: accounts and sessions, what one player may see
// and change of another, title data re-read from its file, versioned statistics, and the
// answers to malformed, oversized and too frequent requests.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "server/backend/title_data_file.h"
#include "server/backend/backend_fixture.h"
#include "server/backend/sqlite_backend_store.h"

namespace zt::test {
namespace {

using nlohmann::json;

// Truncating replaces the whole file, and binary mode writes the text byte for byte. The stream is
// a temporary, so it is flushed and closed at the end of this statement, and the next request
// reads the complete new text.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs one custom id through creation, a second login and a restart. A login reports the login
// before it, not itself, so the clock has to move between the steps to tell the two times apart.
TEST(BackendLogin, CreatesOnceAndReportsThePreviousLogin) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const json first = b.Login("custom-ABCDEFGH1234");
  EXPECT_EQ(first["created"], true);
  EXPECT_TRUE(first["last_login"].is_null());
  const std::string player = first["player_id"];
  EXPECT_EQ(player.size(), 16u);

  // Without this hour the second login would happen at 08:00:00 as well, and a service that
  // wrongly reported the current login would pass. With it the expected 08:00:00 can only be the
  // first login.
  b.Advance(3600);
  const json second = b.Login("custom-ABCDEFGH1234");
  EXPECT_EQ(second["created"], false);
  EXPECT_EQ(second["player_id"], player);
  EXPECT_EQ(second["last_login"], "2027-01-15T08:00:00Z");  // the first login's time
  // Each of these logins hands out its own token. The newer one is kept for the check after the
  // restart.
  EXPECT_NE(second["session"], first["session"]);

  // The account and its session survive a restart of the service on the same data.
  b.Advance(60);
  // The token issued before the restart must still resolve to the same player, so sessions have to
  // live in the stored data and not only in memory. The third login then reports 09:00:00, the
  // time of the second one.
  b.Restart();
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.Get("/v1/session", second["session"]).body["player_id"], player);
  const json third = b.Login("custom-ABCDEFGH1234", false);
  EXPECT_EQ(third["player_id"], player);
  EXPECT_EQ(third["last_login"], "2027-01-15T09:00:00Z");

  EXPECT_NE(b.Login("custom-other")["player_id"], player);
}

// Eight threads race to create the same account. The service must make lookup and creation one
// indivisible step, otherwise two threads could both find nothing and each create a player.
TEST(BackendLogin, SimultaneousFirstLoginsMakeOneAccount) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  // The vector gets its full size before the threads start and is not resized afterwards, so each
  // thread can write its own element without a lock.
  std::vector<json> answers(8);
  std::vector<std::thread> threads;
  // The index is captured by value because the loop changes it while threads are running. The rest
  // is captured by reference, so the threads must be joined before the answers are read or the
  // locals go away.
  for (size_t i = 0; i < answers.size(); ++i) threads.emplace_back([&, i] { answers[i] = b.Login("raced-custom-id"); });
  for (auto& t : threads) t.join();
  int created = 0;
  for (const json& a : answers) {
    // The presence check comes first and is fatal because the const index operator of nlohmann
    // json must not be used on a missing key. A failed login then prints its whole answer.
    ASSERT_TRUE(a.contains("player_id")) << a;
    EXPECT_EQ(a["player_id"], answers[0]["player_id"]);
    created += a["created"].get<bool>() ? 1 : 0;
  }
  EXPECT_EQ(created, 1);
}

// The request leaves out "create", and the service then refuses instead of making an account. The
// last login still reports created as true, which proves that the refused attempt left no account
// behind.
TEST(BackendLogin, MissingAccountWithoutCreateIs404AndCreatesNothing) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const Answer a = b.PostJson("/v1/login", {{"custom_id", "never-seen"}});
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(a.body["error"], "account_not_found");
  EXPECT_EQ(b.Login("never-seen")["created"], true);
}

// Covers three login paths, because each could leak the id in its own way: creating an account,
// logging in to an existing one, and being refused for an unknown id.
TEST(BackendLogin, TheCustomIdIsNeverLoggedNorStoredInTheClear) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const std::string secret = "SecretLoginId7Q2";
  const std::string player = b.Login(secret)["player_id"];
  b.Login(secret, false);
  b.PostJson("/v1/login", {{"custom_id", "UnknownSecret99"}});
  // These two positive checks keep the loop below from passing on an empty log. They also show
  // that the log identifies an account by its player id.
  EXPECT_TRUE(b.log().Contains("account created player " + player));
  EXPECT_TRUE(b.log().Contains("login player " + player));
  for (const std::string& line : b.log().lines()) {
    EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(line.find("UnknownSecret99"), std::string::npos) << line;
  }
  // Only the server's user may read the database and the key.
  for (const auto& file : {server::BackendService::DatabaseFile(b.dataDir()), server::BackendService::KeyFile(b.dataDir())})
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write) << file;
  b.Restart();  // closes the database so every byte is in the main file
  // Searches the raw bytes of each file in the data directory instead of querying the database, so
  // a copy in an index, a freed page or a side file would be found too.
  for (const auto& entry : std::filesystem::directory_iterator(b.dataDir())) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
  }
}

// Checks the ways a token can stop working or never have worked. Each one ends in the same 401, so
// a caller cannot tell a forged token from an expired one by the status.
TEST(BackendSession, ForgedExpiredAndLoggedOutTokensAre401) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const std::string token = b.NewSession("session-owner");
  ASSERT_EQ(b.Get("/v1/session", token).status, 200);
  EXPECT_EQ(b.Get("/v1/session", token).body["logged_in"], true);

  std::string forged = token;
  // Swaps the first character for a different hex digit, so the token keeps its length and
  // alphabet and only the lookup can refuse it. The condition covers a token that already starts
  // with 'a', where writing 'a' would change nothing.
  forged[0] = forged[0] == 'a' ? 'b' : 'a';
  // The table separates tokens that are wrong in form (absent, 64 non-hex characters, one
  // character short) from the well-formed but unknown one. The name is printed on failure, because
  // the loop would not show which row broke.
  const struct {
    const char* name;
    std::string header;
  } refused[] = {{"no header", ""}, {"forged", forged}, {"not hex", std::string(64, 'z')}, {"short", token.substr(1)}};
  for (const auto& c : refused) {
    const Answer a = b.Get("/v1/user-data", c.header);
    EXPECT_EQ(a.status, 401) << c.name;
    EXPECT_EQ(a.body["error"], "unauthorized") << c.name;
  }

  // A session lasts 24 hours with an exclusive end: at 86,399 seconds it still answers 200, at
  // 86,400 it is refused. The request made one second before the end does not extend it.
  b.Advance(24 * 3600 - 1);
  EXPECT_EQ(b.Get("/v1/session", token).status, 200);
  b.Advance(1);
  EXPECT_EQ(b.Get("/v1/session", token).status, 401);

  // The first token has expired by now, so logout needs a fresh session. The token is refused
  // straight after logout, with no time passing, so expiry cannot be the cause.
  const std::string other = b.NewSession("session-owner");
  ASSERT_EQ(b.Post("/v1/logout", "", other).status, 200);
  EXPECT_EQ(b.Get("/v1/session", other).status, 401);
  EXPECT_TRUE(b.log().Contains("logout player"));
}

// Two accounts are needed here: one owns keys of both permissions, the other looks from outside.
// The checks go on to overwriting, changing a permission and deleting.
TEST(BackendUserData, OwnerReadsAllOthersOnlyPublic) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const json alice = b.Login("alice-custom-id");
  const std::string aliceToken = alice["session"];
  const std::string aliceId = alice["player_id"];
  const std::string bobToken = b.NewSession("bob-custom-id");

  // The permission applies to a whole write, so a public key and private keys take two requests.
  // The second write leaves the first key as it was, and the owner then sees 1 + 2 = 3 keys.
  ASSERT_EQ(b.PostJson("/v1/user-data", {{"data", {{"rate_Season7", "1532"}}}, {"permission", "Public"}}, aliceToken).status, 200);
  ASSERT_EQ(b.PostJson("/v1/user-data", {{"data", {{"deviceid_new", "dev-1"}, {"gamedata_t", "payload"}}}, {"permission", "Private"}}, aliceToken).status, 200);

  const json own = b.Get("/v1/user-data", aliceToken).body["data"];
  EXPECT_EQ(own["rate_Season7"], (json{{"value", "1532"}, {"permission", "Public"}}));
  EXPECT_EQ(own["deviceid_new"], (json{{"value", "dev-1"}, {"permission", "Private"}}));
  EXPECT_EQ(own.size(), 3u);

  const Answer seen = b.Get("/v1/players/" + aliceId + "/public-data", bobToken);
  ASSERT_EQ(seen.status, 200);
  // Checking the size, and not only that the public key is there, is what catches a leaked private
  // key, whatever its name is.
  EXPECT_EQ(seen.body["data"].size(), 1u);
  EXPECT_EQ(seen.body["data"]["rate_Season7"]["value"], "1532");

  // Bob's own view holds nothing of Alice's: a session writes and reads only its own account.
  ASSERT_EQ(b.PostJson("/v1/user-data", {{"data", {{"rate_Season7", "9999"}}}, {"permission", "Public"}}, bobToken).status, 200);
  EXPECT_EQ(b.Get("/v1/user-data", aliceToken).body["data"]["rate_Season7"]["value"], "1532");
  EXPECT_EQ(b.Get("/v1/user-data", bobToken).body["data"].size(), 1u);

  // A key made Private again disappears from the public view; null deletes a key.
  b.PostJson("/v1/user-data", {{"data", {{"rate_Season7", "1540"}}}, {"permission", "Private"}}, aliceToken);
  EXPECT_TRUE(b.Get("/v1/players/" + aliceId + "/public-data", bobToken).body["data"].empty());
  // This write names no permission, since a deletion stores no value. The owner's own view is the
  // one to check: the key was private, so it would be missing from the public view either way.
  b.PostJson("/v1/user-data", {{"data", {{"gamedata_t", nullptr}}}}, aliceToken);
  EXPECT_FALSE(b.Get("/v1/user-data", aliceToken).body["data"].contains("gamedata_t"));

  // The first id has the 16 characters of a real one but belongs to nobody, the second is not an
  // id at all. Both get 404, so the path does not tell a malformed id from an unknown one.
  EXPECT_EQ(b.Get("/v1/players/0000000000000000/public-data", bobToken).status, 404);
  EXPECT_EQ(b.Get("/v1/players/not-an-id/public-data", bobToken).status, 404);
}

// A write is all or nothing. With room for 3 keys and 2 stored, the second request changes one and
// adds two, which would make 4, so none of its three parts may be applied.
TEST(BackendUserData, AWriteOverTheKeyLimitChangesNothing) {
  server::BackendLimits limits;
  limits.maxKeysPerPlayer = 3;
  BackendFixture b(limits);
  ASSERT_TRUE(b.ok());
  const std::string token = b.NewSession("key-hoarder");
  ASSERT_EQ(b.PostJson("/v1/user-data", {{"data", {{"a", "1"}, {"b", "2"}}}}, token).status, 200);
  const Answer over = b.PostJson("/v1/user-data", {{"data", {{"a", "changed"}, {"c", "3"}, {"d", "4"}}}}, token);
  EXPECT_EQ(over.status, 409);
  const json data = b.Get("/v1/user-data", token).body["data"];
  // A service that saved keys one by one until the limit would keep "c", since 2 + 1 = 3 still
  // fits, and would have overwritten "a". The size and the old value rule out both.
  EXPECT_EQ(data.size(), 2u);
  EXPECT_EQ(data["a"]["value"], "1");
}

TEST(BackendProfile, DisplayNameAndAvatarAreCheckedAndStored) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const std::string token = b.NewSession("profile-owner");
  // Surrounding spaces are cut off before the name is stored, and the answer carries the trimmed
  // form, so a client should show what comes back and not what it sent.
  const Answer set = b.PostJson("/v1/display-name", {{"display_name", "  たぬき  "}}, token);
  ASSERT_EQ(set.status, 200);
  EXPECT_EQ(set.body["display_name"], "たぬき");
  // U+202E is the right-to-left override, an invisible character that makes the text after it
  // display reversed. Such a name could look like a different one, so it is refused and not
  // silently cleaned.
  EXPECT_EQ(b.PostJson("/v1/display-name", {{"display_name", "a\u202Eevil"}}, token).status, 400);
  // A bare number is accepted as an avatar as well as refused forms being checked, so validation
  // must not insist on a web address. A script URL fails with an error of its own.
  EXPECT_EQ(b.PostJson("/v1/avatar", {{"avatar_url", "12"}}, token).status, 200);
  EXPECT_EQ(b.PostJson("/v1/avatar", {{"avatar_url", "javascript:alert(1)"}}, token).body["error"], "bad_avatar_url");
  const json session = b.Get("/v1/session", token).body;
  // Both refused requests came after an accepted one, so these reads also prove that a refusal
  // leaves the earlier value in place.
  EXPECT_EQ(session["display_name"], "たぬき");
  EXPECT_EQ(session["avatar_url"], "12");
}

// The list of allowed statistic names lives in a file in the data directory. The test first uses
// the list the service puts there itself, then replaces the file under the running service.
TEST(BackendStatistics, OnlyDeclaredNamesAreWrittenOrRanked) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const std::filesystem::path declared = server::BackendService::StatisticsPath(b.dataDir());
  ASSERT_TRUE(std::filesystem::exists(declared)) << "a fresh data directory gets the game's list";
  const std::string token = b.NewSession("stat-declarer");
  // The extra pair of braces matters: nlohmann json turns a list whose only element is an object
  // into an array, and the endpoint expects an array of name and value pairs.
  const auto write = [&](const char* name) {
    return b.PostJson("/v1/statistics", {{"statistics", {{{"name", name}, {"value", 7}}}}}, token);
  };
  EXPECT_EQ(write("EventRateDinosaur").status, 200);
  const Answer unknown = write("Spam_000001");
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body["error"], "unknown_statistic");
  // "Rate_All" is a declared name and stands first, so a service that stored entries while
  // checking them would already have saved it. The single stored statistic below shows that names
  // are checked before anything is written.
  EXPECT_EQ(b.PostJson("/v1/statistics",
                       {{"statistics", {{{"name", "Rate_All"}, {"value", 1}}, {{"name", "Spam_000002"}, {"value", 1}}}}},
                       token)
                .status,
            400)
      << "one unknown name refuses the whole write";
  // Reading a leaderboard goes through the same list, so an undeclared name is an error there too
  // and not an empty ranking.
  EXPECT_EQ(b.Get("/v1/leaderboard?statistic=Spam_000001", token).body["error"], "unknown_statistic");
  const json stored = b.Get("/v1/statistics", token).body["statistics"];
  ASSERT_EQ(stored.size(), 1u) << stored;
  EXPECT_EQ(stored[0]["name"], "EventRateDinosaur");

  // The operator declares a new event's statistics; the running server takes them.
  WriteFile(declared, R"({"statistics": ["EventRateDinosaur", "EventRateSpring2027"]})");
  EXPECT_EQ(write("EventRateSpring2027").status, 200);
  // "Rate_All" was in the initial list but is missing from the new file, so it is refused now. The
  // file replaces the earlier names and is not merged with them.
  EXPECT_EQ(write("Rate_All").status, 400) << "the file is the whole list";
  // This is valid JSON with a string where the list should be, so parsing succeeds and the check
  // of the shape has to reject it.
  WriteFile(declared, R"({"statistics": "EventRateSpring2027"})");
  EXPECT_EQ(write("EventRateSpring2027").status, 200) << "a broken file keeps the names read before";
}

// Tries 2 keys with 3 values and 2 permissions, 12 writes in all. Null is among the values because
// it deletes a key, and a player must not be able to remove such an entry either.
TEST(BackendUserData, KeysTheServerOwnsAreReadOnlyToPlayers) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const std::string token = b.NewSession("owned-keys-tester");
  for (const char* key : {"leaderboard_ban", "StopUpdateDeviceAndMrxID"}) {
    for (const json& value : {json("true"), json("false"), json(nullptr)}) {
      SCOPED_TRACE(std::string(key) + " " + value.dump());
      for (const char* permission : {"Public", "Private"}) {
        // The harmless "icon" travels with each refused key. If the service dropped only the
        // forbidden part and kept the rest, "icon" would show up in the final check.
        const Answer a = b.PostJson("/v1/user-data", {{"data", {{key, value}, {"icon", "3"}}}, {"permission", permission}}, token);
        EXPECT_EQ(a.status, 400);
      }
    }
  }
  EXPECT_TRUE(b.Get("/v1/user-data", token).body["data"].empty()) << "nothing of those writes was kept";
}

TEST(BackendTitleData, AChangedFileIsSeenAndABrokenOneKeepsThePreviousValues) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const std::string token = b.NewSession("title-reader");
  // With no title data set yet, the answer is an empty object and not null, so a client can look
  // up keys without a special case.
  EXPECT_EQ(b.Get("/v1/title-data", token).body["data"], json::object());

  const std::filesystem::path file = server::BackendService::TitleDataPath(b.dataDir());
  WriteFile(file, R"({"EventID7": "dinosaur", "MatchingWaitDuration": "15"})");
  EXPECT_EQ(b.Get("/v1/title-data", token).body["data"],
            (json{{"EventID7", "dinosaur"}, {"MatchingWaitDuration", "15"}}));

  // The same size and perhaps the same second: the operator command still gets seen.
  std::string error;
  // "dinosaur" and "icemode0" both have 8 characters, so the length of the value gives the change
  // away to nobody. A service that decides by file size or whole seconds whether to read again
  // would still answer with the old event.
  ASSERT_TRUE(server::TitleDataFile::SetKey(file, "EventID7", "icemode0", error)) << error;
  EXPECT_EQ(b.Get("/v1/title-data", token).body["data"]["EventID7"], "icemode0");

  // Three kinds of broken file: JSON cut off in the middle, an array where an object belongs, and
  // a number where the value must be text. The previous values stay whole in each case.
  for (const char* broken : {R"({"EventID7": )", R"(["EventID7"])", R"({"IceModeRandomNumber": 3})"}) {
    WriteFile(file, broken);
    EXPECT_EQ(b.Get("/v1/title-data", token).body["data"]["EventID7"], "icemode0") << broken;
  }
  EXPECT_TRUE(b.log().Contains("the previous title data stay"));
  // The operator command refuses to write over a file it cannot read, so no key is lost.
  EXPECT_FALSE(server::TitleDataFile::SetKey(file, "StopBanCheck", "true", error));
}

// A stored value belongs to the version current at the time of the write, and reads return only
// values of the current version. Raising the version therefore resets a statistic without touching
// the players' rows one by one.
TEST(BackendStatistics, WrittenPerVersionAndResetByANewVersion) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const std::string token = b.NewSession("stat-writer");
  const std::string other = b.NewSession("stat-other");
  // The values cover a normal rating, a negative number and 2147483647, the largest signed 32-bit
  // integer. One more than that is refused in the table of malformed requests.
  const json rated = {{"statistics",
                       {{{"name", "Season7_Rate_All"}, {"value", 1532}},
                        {{"name", "Season7_Successive_Win"}, {"value", -3}},
                        {{"name", "Rate_All"}, {"value", 2147483647}}}}};
  ASSERT_EQ(b.PostJson("/v1/statistics", rated, token).status, 200);
  // A second write of the same name replaces its value and adds no entry. The two statistics it
  // does not name keep theirs, so the count stays at 3.
  ASSERT_EQ(b.PostJson("/v1/statistics", {{"statistics", {{{"name", "Season7_Rate_All"}, {"value", 1540}}}}}, token).status, 200);
  json read = b.Get("/v1/statistics", token).body["statistics"];
  ASSERT_EQ(read.size(), 3u);
  // The list comes back sorted by name and not in the order of writing: "Rate_All" was sent last
  // and is first here. The fixed indexes in this test depend on that order.
  EXPECT_EQ(read[0], (json{{"name", "Rate_All"}, {"value", 2147483647}, {"version", 0}}));
  EXPECT_EQ(read[1], (json{{"name", "Season7_Rate_All"}, {"value", 1540}, {"version", 0}}));
  EXPECT_EQ(read[2], (json{{"name", "Season7_Successive_Win"}, {"value", -3}, {"version", 0}}));
  EXPECT_TRUE(b.Get("/v1/statistics", other).body["statistics"].empty());

  // A season reset by the operator's command while the service runs: the old value stops
  // counting, a new write lands in the new version.
  {
    engine::Log quiet;
    quiet.SetSink({});
    // Opens a second connection to the database file while the service keeps its own, as a command
    // in another process would. The first raise returns 1, because versions start at 0.
    const auto store = server::SqliteBackendStore::Open(server::BackendService::DatabaseFile(b.dataDir()), quiet);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->BumpStatisticVersion("Season7_Rate_All"), 1);
  }
  read = b.Get("/v1/statistics", token).body["statistics"];
  // The service sees the raised version on its next read, so it must not hold versions in memory.
  // Only the reset statistic is gone, the other two stay.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0]["name"], "Rate_All");
  b.PostJson("/v1/statistics", {{"statistics", {{{"name", "Season7_Rate_All"}, {"value", 1500}}}}}, token);
  read = b.Get("/v1/statistics", token).body["statistics"];
  ASSERT_EQ(read.size(), 3u);
  // 1500 is lower than the old 1540 and is still what counts, because it is the first value of
  // version 1. The name sorts between the other two again, hence index 1.
  EXPECT_EQ(read[1], (json{{"name", "Season7_Rate_All"}, {"value", 1500}, {"version", 1}}));
}

TEST(BackendErrors, MalformedRequestsGetA4xxJsonError) {
  BackendFixture b;
  ASSERT_TRUE(b.ok());
  const std::string token = b.NewSession("error-finder");
  // 70 KB exceeds the body limit. On the user-data route this text is not even JSON, yet the
  // expected answer is 413 and not "bad_json", so the size is checked before parsing.
  const std::string big(70 * 1024, 'x');
  // The error code tells the layers apart: "bad_json" for a body that is not a JSON object,
  // "bad_request" for a wrong field, "bad_display_name" for text of the right type with forbidden
  // content. The statistic values 2147483648 and -2147483649 lie one step outside the signed
  // 32-bit range.
  const struct {
    const char* method;
    const char* path;
    std::string body;
    int status;
    const char* error;
  } cases[] = {
      {"POST", "/v1/login", "{not json", 400, "bad_json"},
      {"POST", "/v1/login", "[1,2]", 400, "bad_json"},
      {"POST", "/v1/login", "", 400, "bad_json"},
      {"POST", "/v1/login", R"({"custom_id": 12})", 400, "bad_request"},
      {"POST", "/v1/login", R"({"custom_id": ""})", 400, "bad_request"},
      {"POST", "/v1/login", R"({"custom_id": "a b"})", 400, "bad_request"},
      {"POST", "/v1/login", R"({"custom_id": "abc", "create": "yes"})", 400, "bad_request"},
      {"POST", "/v1/login", R"({"custom_id": ")" + std::string(200, 'k') + "\"}", 400, "bad_request"},
      {"POST", "/v1/login", "{\"custom_id\": \"" + big + "\"}", 413, "too_large"},
      {"POST", "/v1/user-data", big, 413, "too_large"},
      {"POST", "/v1/user-data", R"({"data": "text"})", 400, "bad_request"},
      {"POST", "/v1/user-data", R"({"data": {}})", 400, "bad_request"},
      {"POST", "/v1/user-data", R"({"data": {"k": 5}})", 400, "bad_request"},
      {"POST", "/v1/user-data", R"({"data": {"k": "v"}, "permission": "Friends"})", 400, "bad_request"},
      {"POST", "/v1/user-data", R"({"data": {"bad key": "v"}})", 400, "bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": {}})", 400, "bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Rate_All", "value": 1.5}]})", 400, "bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Rate_All", "value": 2147483648}]})", 400, "bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Rate_All", "value": -2147483649}]})", 400, "bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": [{"name": "Rate All", "value": 1}]})", 400, "bad_request"},
      {"POST", "/v1/statistics", R"({"statistics": [{"value": 1}]})", 400, "bad_request"},
      {"POST", "/v1/display-name", R"({"display_name": null})", 400, "bad_request"},
      {"POST", "/v1/display-name", R"({"display_name": "   "})", 400, "bad_display_name"},
      {"POST", "/v1/display-name", R"({"display_name": "line\nbreak"})", 400, "bad_display_name"},
      {"POST", "/v1/avatar", R"({"avatar_url": ["x"]})", 400, "bad_request"},
      {"GET", "/v1/nothing-here", "", 404, "not_found"},
      {"POST", "/v1/health", "{}", 404, "not_found"},
  };
  for (const auto& c : cases) {
    const Answer a = std::string(c.method) == "GET" ? b.Get(c.path, token) : b.Post(c.path, c.body, token);
    // Printing only the first 60 characters identifies the row without pouring the 70 KB body into
    // the test output.
    EXPECT_EQ(a.status, c.status) << c.path << " " << c.body.substr(0, 60);
    EXPECT_EQ(a.body.value("error", ""), c.error) << c.path << " " << c.body.substr(0, 60);
    EXPECT_TRUE(a.body.contains("message")) << c.path;
  }
  // Nothing of that reached the store or stopped the service.
  EXPECT_TRUE(b.Get("/v1/user-data", token).body["data"].empty());
  EXPECT_EQ(b.Get("/health").status, 200);
}

// A limit is a pair of refill rate per second and burst size. Logins get {1, 3} per address and
// writes {0.5, 2} per account, small enough to empty both buckets in a few calls.
TEST(BackendRateLimit, LoginsAndWritesBeyondTheBucketAre429WithRetryAfter) {
  server::BackendLimits limits;
  limits.loginPerAddress = {1, 3};
  limits.writePerAccount = {0.5, 2};
  BackendFixture b(limits);
  ASSERT_TRUE(b.ok());
  // This session and the two logins after it use up the burst of 3, so the fourth attempt is
  // refused. At one login per second the next is possible after 1 second, which is the Retry-After
  // value.
  const std::string token = b.NewSession("limited-1");
  b.Login("limited-2");
  b.Login("limited-3");
  const Answer refused = b.PostJson("/v1/login", {{"custom_id", "limited-4"}, {"create", true}});
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.body["error"], "rate_limited");
  EXPECT_EQ(refused.retryAfter, "1");
  b.Advance(1);
  const json fourth = b.Login("limited-4");
  EXPECT_EQ(fourth["created"], true);

  const json write = {{"data", {{"k", "v"}}}};
  EXPECT_EQ(b.PostJson("/v1/user-data", write, token).status, 200);
  EXPECT_EQ(b.PostJson("/v1/user-data", write, token).status, 200);
  const Answer slow = b.PostJson("/v1/user-data", write, token);
  EXPECT_EQ(slow.status, 429);
  // Both writes of the burst are spent, and at 0.5 per second a new one takes 1 / 0.5 = 2 seconds.
  // Advancing by exactly that much lets the next write through.
  EXPECT_EQ(slow.retryAfter, "2");
  // Another account from the same address still writes: the account bucket is its own.
  EXPECT_EQ(b.PostJson("/v1/user-data", write, fourth["session"]).status, 200);
  b.Advance(2);
  EXPECT_EQ(b.PostJson("/v1/user-data", write, token).status, 200);
}

// Players behind one address (a carrier NAT) are neighbours: what one of them does with bad
// tokens or new accounts must not lock the others out.
TEST(BackendNeighbours, WritesWithBadTokensSpendNothingOfTheAddress) {
  server::BackendLimits limits;
  // Three writes at once and then one per 1000 seconds. The refill is this slow so that it cannot
  // hide a token spent by mistake.
  limits.writePerAddress = {0.001, 3};
  BackendFixture b(limits);
  ASSERT_TRUE(b.ok());
  const std::string honest = b.NewSession("honest-neighbour");
  const json write = {{"data", {{"k", "v"}}}};
  for (int i = 0; i < 20; ++i) {
    // The letters run from 'a' to 'f', so each token is 64 valid hex digits and fails only because
    // no session has it. The statistics request below covers the missing token.
    const std::string forged(64, static_cast<char>('a' + i % 6));
    EXPECT_EQ(b.PostJson("/v1/user-data", write, forged).status, 401);
    EXPECT_EQ(b.PostJson("/v1/statistics", {{"statistics", json::array()}}, "").status, 401);
  }
  EXPECT_EQ(b.PostJson("/v1/user-data", write, honest).status, 200) << "the address's budget is untouched";
  EXPECT_EQ(b.PostJson("/v1/user-data", write, honest).status, 200);
  EXPECT_EQ(b.PostJson("/v1/user-data", write, honest).status, 200);
  // The 40 refused writes cost nothing, so the full burst of 3 was left for the honest account,
  // and the fourth write is the first to meet the limit.
  EXPECT_EQ(b.PostJson("/v1/user-data", write, honest).status, 429) << "authenticated writes still count";
}

TEST(BackendNeighbours, NewAccountsFromOneAddressComeAtARateNotATotal) {
  server::BackendLimits limits;
  limits.accountsPerAddress = {2.0 / 60, 3};  // a burst of 3, then 2 a minute
  // Raised far out of the way, so that a 429 in this test can only come from the limit on new
  // accounts.
  limits.loginPerAddress = {1000, 1000};
  BackendFixture b(limits);
  ASSERT_TRUE(b.ok());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b.Login("burst-" + std::to_string(i))["created"], true) << i;
  const Answer refused = b.PostJson("/v1/login", {{"custom_id", "burst-3"}, {"create", true}});
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.body["error"], "rate_limited");
  // Two accounts a minute means one every 30 seconds. After that wait exactly one creation
  // succeeds and the next is refused again.
  EXPECT_EQ(refused.retryAfter, "30");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(b.Login("burst-" + std::to_string(i))["created"], false) << "existing accounts log in at once";
  b.Advance(30);
  EXPECT_EQ(b.Login("burst-3")["created"], true) << "the steady rate goes on";
  EXPECT_EQ(b.PostJson("/v1/login", {{"custom_id", "burst-4"}, {"create", true}}).status, 429);
  // An hour is more than enough to refill the bucket, and the loop creates 3 accounts, one full
  // burst. "burst-4" now reports created as true, so its refused attempt had left nothing behind.
  b.Advance(3600);
  for (int i = 4; i < 7; ++i) EXPECT_EQ(b.Login("burst-" + std::to_string(i))["created"], true) << "never a total";
}

}  // namespace
}  // namespace zt::test
