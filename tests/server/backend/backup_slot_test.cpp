// The backend's transfer slot over HTTP on a hand-run clock: a backup is readable only
// through a claim with its password, a claim succeeds once inside 2 hours and not within 30
// days of the last take-over, wrong passwords are counted and locked per claimer (account and
// address) and per backup, and the old device's settle and the new device's completion write
// the flags.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include <atomic>
#include <string>
#include <thread>

#include "server/backend/backend_fixture.h"

namespace zt::test {
namespace {

using nlohmann::json;

// The fixture's clock counts in seconds, so times are written as multiples of this constant, and a
// day is 24 of them.
constexpr double kHour = 3600;

// A small payload the game could restore, with its marker.
std::string Payload(const std::string& marker) {
  // The marker is pasted in without escaping, so it must contain no quote or backslash. The coin
  // count and the login id are fixed on purpose: later tests search answers, logs and stored bytes
  // for exactly these texts.
  return R"({"coinCount":4321,"playfabLoginID":"OldPhoneCustomId1","hikitsugiRandomString":")" + marker + "\"}";
}
constexpr double kDay = 24 * kHour;

server::BackendLimits Limits() {
  server::BackendLimits limits;
  limits.backup.minimumHashCost = true;  // the interactive cost is for production, not for a suite
  // Some tests move the clock by up to 61 days while using the tokens from the start. With a
  // lifetime of one day those requests would fail with 401 before reaching the rule under test.
  limits.sessionSeconds = 400 * 24 * 3600;
  // The general request limits are opened wide, so that a 429 on a claim comes from the lock on
  // wrong passwords and not from a full bucket.
  limits.writePerAccount = {1000, 1000};
  limits.writePerAddress = {1000, 1000};
  limits.loginPerAccount = {1000, 1000};
  return limits;
}

// GoogleTest builds a new object for each test, so each one starts with its own server, clock and
// two accounts. The helpers wrap one request each and return the raw answer, which leaves the
// judgement to the test.
class BackupSlotTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a service
  // that did not start.
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    oldPhone_ = Account("OldPhoneCustomId1");
    newPhone_ = Account("NewPhoneCustomId2");
  }
  struct Player {
    std::string id, session;
  };
  // Missing fields become empty strings instead of an exception. A failed login then shows up as a
  // 401 in the first request that uses the empty session.
  Player Account(const std::string& customId) {
    const json login = server_.Login(customId);
    return {login.value("player_id", ""), login.value("session", "")};
  }
  Answer Publish(const Player& p, const std::string& password, const std::string& marker = "Mk3Q9z") {
    return server_.PostJson("/v1/backup", {{"payload", Payload(marker)}, {"password", password}}, p.session);
  }
  // The session is that of the claiming account, while the body names the account that owns the
  // backup. The two are deliberately different players.
  Answer Claim(const Player& by, const Player& of, const std::string& password) {
    return server_.PostJson("/v1/backup/claim", {{"player_id", of.id}, {"password", password}}, by.session);
  }
  Answer Settle(const Player& p, const std::string& marker) {
    return server_.PostJson("/v1/backup/settle", {{"marker", marker}}, p.session);
  }
  // This is sent with the old account's session even though it is the new device that reports,
  // because after a take-over that device is logged in to the old account.
  Answer Complete(const Player& p) { return server_.PostJson("/v1/backup/complete", json::object(), p.session); }
  json OwnData(const Player& p) { return server_.Get("/v1/user-data", p.session).body["data"]; }
  // Returns a marker text for a missing key, so a test can tell a flag that was never written from
  // one that holds "false" or is empty.
  static std::string Value(const json& data, const char* key) {
    return data.contains(key) ? data[key].value("value", "") : std::string("<absent>");
  }

  BackendFixture server_{Limits()};
  Player oldPhone_, newPhone_;
};

TEST_F(BackupSlotTest, TheBackupIsReadOnlyThroughAClaimWithItsPasswordAndOnlyOnce) {
  ASSERT_EQ(Publish(oldPhone_, "pw7Kq2").status, 200);

  const json published = server_.Get("/v1/players/" + oldPhone_.id + "/public-data", newPhone_.session).body;
  EXPECT_EQ(Value(published["data"], "dc_waitingBackUp"), "true");
  EXPECT_EQ(Value(published["data"], "dc_savedatatime"), "2027-01-15T08:00:00Z");
  // Searching the dumped text covers key names as well as values, so the answer may not even
  // mention that a password or payload field exists.
  const std::string everythingPublic = published.dump();
  for (const char* secret : {"pw7Kq2", "OldPhoneCustomId1", "4321", "dc_mrx_gamedata", "dc_passwd_test"})
    EXPECT_EQ(everythingPublic.find(secret), std::string::npos) << secret << " is readable by anyone";

  const Answer wrong = Claim(newPhone_, oldPhone_, "pw7Kq3");
  EXPECT_EQ(wrong.status, 403);
  EXPECT_EQ(wrong.body["error"], "wrong_password");
  // One of five tries is gone, which leaves 4. The right password still works afterwards, so a
  // single typing error does not cost the owner the backup.
  EXPECT_EQ(wrong.body["tries_left"], 4) << "the failure is counted";
  EXPECT_FALSE(wrong.body.contains("payload"));

  const Answer right = Claim(newPhone_, oldPhone_, "pw7Kq2");
  ASSERT_EQ(right.status, 200) << right.body;
  EXPECT_EQ(right.body["payload"], Payload("Mk3Q9z"));
  EXPECT_EQ(right.body["marker"], "Mk3Q9z");

  // The password is still correct, so the refusal has to come from the state of the slot: the
  // first successful claim used it up.
  const Answer again = Claim(newPhone_, oldPhone_, "pw7Kq2");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["error"], "not_waiting");
  for (const std::string& line : server_.log().lines()) {
    // The shared beginning "pw7Kq" matches both the right password and the wrong one, so neither
    // may be logged. A mistyped password is often close to the real one.
    EXPECT_EQ(line.find("pw7Kq"), std::string::npos) << line;
    EXPECT_EQ(line.find("OldPhoneCustomId1"), std::string::npos) << line;
  }
}

TEST_F(BackupSlotTest, OnlyTheNewestBackupsPasswordWorks) {
  ASSERT_EQ(Publish(oldPhone_, "first1", "MarkA1").status, 200);
  ASSERT_EQ(Publish(oldPhone_, "second", "MarkB2").status, 200);
  // The second backup took the place of the first, so the first password is simply wrong now and
  // gets 403, not an answer that an older backup had existed.
  EXPECT_EQ(Claim(newPhone_, oldPhone_, "first1").status, 403);
  const Answer claimed = Claim(newPhone_, oldPhone_, "second");
  ASSERT_EQ(claimed.status, 200);
  EXPECT_EQ(claimed.body["marker"], "MarkB2");
}

TEST_F(BackupSlotTest, ClaimsCountOnTheServersClock) {
  struct Case {
    const char* name;
    double afterBackup;
    int status;
    const char* error;
  };
  // The 2 hours have an exclusive end: at 7,140 seconds the claim succeeds, at exactly 7,200 it is
  // expired. Only the clock of the server is moved, and the requests carry no time.
  const Case cases[] = {
      {"a minute before the 2 hours", 2 * kHour - 60, 200, nullptr},
      {"at 2 hours", 2 * kHour, 410, "expired"},
      {"a day later", kDay, 410, "expired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own server, because a successful claim would use up the backup and the
    // clock does not run backwards.
    BackendFixture server(Limits());
    ASSERT_TRUE(server.ok());
    const json oldLogin = server.Login("OldPhoneCustomId1"), newLogin = server.Login("NewPhoneCustomId2");
    ASSERT_EQ(server.PostJson("/v1/backup", {{"payload", Payload("abcdef")}, {"password", "secret"}},
                              oldLogin["session"].get<std::string>())
                  .status,
              200);
    server.Advance(c.afterBackup);
    const Answer a = server.PostJson("/v1/backup/claim", {{"player_id", oldLogin["player_id"]}, {"password", "secret"}},
                                     newLogin["session"].get<std::string>());
    EXPECT_EQ(a.status, c.status) << a.body;
    // The successful case has no error text, and a null pointer must not be compared as a string.
    if (c.error) {
      EXPECT_EQ(a.body["error"], c.error);
    }
  }
}

// The 30 days run from the last take-over and limit claims, not backups. On day 29 publishing
// works and the claim is refused, on day 30 exactly the claim succeeds.
TEST_F(BackupSlotTest, AnAccountIsTakenOverAtMostOnceIn30Days) {
  ASSERT_EQ(Publish(oldPhone_, "secret", "First1").status, 200);
  ASSERT_EQ(Claim(newPhone_, oldPhone_, "secret").status, 200);
  ASSERT_EQ(Complete(oldPhone_).status, 200) << "the new device, now logged in to the old account, completes";
  server_.Advance(29 * kDay);
  ASSERT_EQ(Publish(oldPhone_, "secret", "Second").status, 200);
  const Answer early = Claim(newPhone_, oldPhone_, "secret");
  EXPECT_EQ(early.status, 409);
  EXPECT_EQ(early.body["error"], "too_soon");
  server_.Advance(kDay);
  // The backup from the day before is long past its 2 hours, so a new one is needed to test the 30
  // days alone.
  ASSERT_EQ(Publish(oldPhone_, "secret", "Third3").status, 200);
  EXPECT_EQ(Claim(newPhone_, oldPhone_, "secret").status, 200);
  ASSERT_EQ(Complete(oldPhone_).status, 200);
  // "Second" is missing because its claim was refused. A marker joins this comma-separated list
  // only through a completed take-over.
  EXPECT_EQ(Value(OwnData(oldPhone_), "hikitsugiEndGeneratedStringArray"), "First1,Third3");
}

// Two strangers make 5 wrong guesses each. That locks both of them but stays below the limits for
// the backup and for the address, so an account that has not guessed can still claim.
TEST_F(BackupSlotTest, AStrangersWrongGuessesLockTheStrangerNotTheOwner) {
  ASSERT_EQ(Publish(oldPhone_, "secret").status, 200);
  const Player stranger = Account("StrangerCustomId"), other = Account("OtherStrangerId1");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Claim(stranger, oldPhone_, "guess" + std::to_string(i)).status, 403);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Claim(other, oldPhone_, "guess" + std::to_string(i)).status, 403);
  server_.Restart(Limits());  // the counts are kept by the store, not by one process
  ASSERT_TRUE(server_.ok());
  // The password is right this time, so a 429 proves that the lock is checked before the password.
  // Otherwise a locked guesser could go on testing passwords by watching the answers.
  const Answer locked = Claim(stranger, oldPhone_, "secret");
  EXPECT_EQ(locked.status, 429) << "the guesser waits out its lock, even with the right password";
  EXPECT_EQ(locked.body["error"], "locked");
  EXPECT_EQ(locked.body["message"], "too many failed attempts; try again in 15 minutes");
  // The header gives the 15 minutes of the message in seconds, 15 * 60 = 900.
  EXPECT_EQ(locked.retryAfter, "900");
  const Answer owner = Claim(newPhone_, oldPhone_, "secret");
  EXPECT_EQ(owner.status, 200) << "the owner's new phone is not locked by strangers: " << owner.body;
}

// Twenty claims run at once against a limit of 5. If the service read the count, checked the
// password and only then wrote the count, several threads could pass on the same old number and
// more than 5 guesses would be tested.
TEST_F(BackupSlotTest, ParallelWrongClaimsCheckNoMorePasswordsThanTheLimit) {
  ASSERT_EQ(Publish(oldPhone_, "secret").status, 200);
  std::vector<std::thread> claims;
  // The threads share both counters, so they are atomic. A status other than 403 or 429 adds
  // nothing to either, and the totals then miss 5 + 15 = 20, so an unexpected answer cannot go
  // unnoticed.
  std::atomic<int> checked{0}, locked{0};
  for (int i = 0; i < 20; ++i) {
    claims.emplace_back([&, i] {
      const int status = Claim(newPhone_, oldPhone_, "guess" + std::to_string(i)).status;
      (status == 403 ? checked : locked) += status == 403 || status == 429;
    });
  }
  for (std::thread& t : claims) t.join();
  EXPECT_EQ(checked, 5) << "each checked password answers 403";
  EXPECT_EQ(locked, 15);
}

TEST_F(BackupSlotTest, ABackupGuessedAtTooOftenIsWithdrawnAndTheOwnerBacksUpAgain) {
  server::BackendLimits limits = Limits();
  // Three wrong guesses from any accounts withdraw the backup. This is a separate count from the 5
  // tries that each claimer has.
  limits.backup.claims.maxGuessesPerBackup = 3;
  BackendFixture server(limits);
  ASSERT_TRUE(server.ok());
  const auto login = [&](const std::string& id) {
    const json l = server.Login(id);
    return Player{l.value("player_id", ""), l.value("session", "")};
  };
  const Player owner = login("OwnerOldPhone001"), ownerNew = login("OwnerNewPhone001");
  const auto claim = [&](const Player& by, const std::string& password) {
    return server.PostJson("/v1/backup/claim", {{"player_id", owner.id}, {"password", password}}, by.session);
  };
  ASSERT_EQ(server.PostJson("/v1/backup", {{"payload", Payload("Guess1")}, {"password", "secret"}}, owner.session).status, 200);
  // Three new accounts guess once each, so none comes near its own lock. Only the count kept for
  // the backup can reach its limit of 3.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(claim(login("Guesser" + std::to_string(i) + "Custom00"), "wrong0").status, 403);
  EXPECT_EQ(server.Get("/v1/backup", owner.session).body["state"], "guessed_out");
  const Answer late = claim(ownerNew, "secret");
  EXPECT_EQ(late.status, 409) << "the right password learns the backup was withdrawn";
  EXPECT_EQ(late.body["error"], "not_waiting");
  // The public flag has to change together with the state, otherwise other players would still see
  // a backup waiting that nobody can claim.
  EXPECT_EQ(Value(server.Get("/v1/user-data", owner.session).body["data"], "dc_waitingBackUp"), "false");
  EXPECT_EQ(server.PostJson("/v1/backup/settle", {{"marker", "Guess1"}}, owner.session).body["state"], "guessed_out")
      << "the old device's waiting view learns why";

  ASSERT_EQ(server.PostJson("/v1/backup", {{"payload", Payload("Guess2")}, {"password", "fresh1"}}, owner.session).status, 200);
  EXPECT_EQ(server.Get("/v1/backup", owner.session).body["state"], "waiting");
  // This guess is the first of 3 against the new backup. Had the old count been carried over, the
  // backup would be withdrawn at once and the owner's claim below would fail.
  EXPECT_EQ(claim(login("Guesser9Custom00"), "wrong0").status, 403) << "a new backup has its own count";
  EXPECT_EQ(claim(ownerNew, "fresh1").status, 200);
}

// Between claim and completion the slot holds the only record of the take-over. Overwriting it
// would lose the marker and leave the new device's report without a match.
TEST_F(BackupSlotTest, ANewBackupNeverReplacesOneClaimedButNotYetReported) {
  ASSERT_EQ(Publish(oldPhone_, "secret", "Taken1").status, 200);
  ASSERT_EQ(Claim(newPhone_, oldPhone_, "secret").status, 200);
  const Answer again = Publish(oldPhone_, "other1", "Later1");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["error"], "claimed");
  ASSERT_EQ(Complete(oldPhone_).status, 200) << "the new device's report still finds its claim";
  EXPECT_EQ(Value(OwnData(oldPhone_), "hikitsugiEndGeneratedStringArray"), "Taken1");
  EXPECT_EQ(Publish(oldPhone_, "other1", "Later1").status, 200) << "after the report a new backup may start";

  // More than 30 days after the first take-over, so the next claim is not refused as too soon and
  // the test can reach the claimed state a second time.
  server_.Advance(31 * kDay);
  ASSERT_EQ(Publish(oldPhone_, "fourth", "Fourth").status, 200);
  ASSERT_EQ(Claim(newPhone_, oldPhone_, "fourth").status, 200);
  // The new device never reports this time. At 29 days after the claim the slot is still
  // protected, at 30 days a new backup may replace it, so a lost device cannot block the account
  // for good.
  server_.Advance(29 * kDay);
  EXPECT_EQ(Publish(oldPhone_, "third1", "Third1").status, 409);
  server_.Advance(kDay);
  EXPECT_EQ(Publish(oldPhone_, "third1", "Third1").status, 200) << "a hand-over unreported for 30 days is abandoned";
}

// Every byte the backend keeps of its database, the WAL included.
std::string StoredBytes(const std::filesystem::path& dataDir) {
  std::string all;
  // In SQLite's write-ahead mode recent commits can sit in the "-wal" file before they reach the
  // main one. If that file does not exist, the iterators yield nothing and the result is just the
  // main file.
  for (const char* suffix : {"", "-wal"}) {
    std::ifstream in(server::BackendService::DatabaseFile(dataDir).string() + suffix, std::ios::binary);
    all += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

TEST_F(BackupSlotTest, TheLoginIdRestsSealedAndIsErasedOnceClaimed) {
  ASSERT_EQ(Publish(oldPhone_, "secret", "Sealed").status, 200);
  EXPECT_EQ(StoredBytes(server_.dataDir()).find("OldPhoneCustomId1"), std::string::npos)
      << "the payload's login identifier is not in the database in clear";
  const Answer claimed = Claim(newPhone_, oldPhone_, "secret");
  ASSERT_EQ(claimed.status, 200);
  EXPECT_EQ(claimed.body["payload"], Payload("Sealed")) << "the claim opens it as it was sent";
  // Reads the table directly, because no answer of the service shows what is left of a claimed
  // payload. The test stored one backup, so the first row is the one meant.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(server::BackendService::DatabaseFile(server_.dataDir()).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT length(payload) FROM backup_slots", -1, &q, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  // The length of a NULL is NULL, which SQLite hands out as 0 here, so an emptied payload and a
  // NULL one both count as erased.
  EXPECT_EQ(sqlite3_column_int(q, 0), 0) << "a claimed backup keeps no payload";
  // The statement has to be finalized first, since SQLite refuses to close a connection that still
  // has an open one.
  sqlite3_finalize(q);
  sqlite3_close(db);
}

TEST_F(BackupSlotTest, PayloadsAnOlderBuildStoredInClearAreSealedAtStart) {
  // Both backups go through the service first, which gives the rows a valid password and state.
  // Only the payloads, and one state, are then overwritten by hand.
  ASSERT_EQ(Publish(oldPhone_, "secret", "Waits1").status, 200);
  const Player other = Account("OtherOldPhone001");
  ASSERT_EQ(Publish(other, "secret", "Claim1").status, 200);
  // What an older build left: the payloads as text, one of them already claimed.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(server::BackendService::DatabaseFile(server_.dataDir()).c_str(), &db), SQLITE_OK);
  // The payloads contain double quotes but no single ones, so they can stand inside SQL text
  // literals as they are. State 2 marks the second backup as claimed.
  const std::string sql = "UPDATE backup_slots SET payload = '" + Payload("Waits1") + "' WHERE player_id = '" +
                          oldPhone_.id + "'; UPDATE backup_slots SET state = 2, payload = '" + Payload("Claim1") +
                          "' WHERE player_id = '" + other.id + "';";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // The sealing happens while the service starts, so the restart is the step under test. The
  // edit's own connection is closed before it.
  server_.Restart(Limits());
  ASSERT_TRUE(server_.ok());
  EXPECT_EQ(StoredBytes(server_.dataDir()).find("OldPhoneCustomId1"), std::string::npos)
      << "the waiting payload is sealed, the claimed one erased, and no old page keeps them";
  // The password stored with the backup was not touched by the edit, so the claim still works and
  // returns the original text, now opened from its sealed form.
  const Answer claimed = Claim(newPhone_, oldPhone_, "secret");
  ASSERT_EQ(claimed.status, 200) << claimed.body;
  EXPECT_EQ(claimed.body["payload"], Payload("Waits1"));
}

// Changing accounts resets the count per claimer, and changing victims resets the count per
// backup. Only a count kept for the address can stop this pattern.
TEST_F(BackupSlotTest, OneAddressGuessingWithManyAccountsIsLocked) {
  std::vector<Player> victims, guessers;
  for (int i = 0; i < 6; ++i) {
    victims.push_back(Account("VictimCustomId" + std::to_string(100 + i)));
    ASSERT_EQ(Publish(victims.back(), "secret").status, 200);
    guessers.push_back(Account("GuesserCustomId" + std::to_string(100 + i)));
  }
  // Four tries each stay under every claimer's own lock, yet the address runs out at 20.
  int refused = 0;
  // The division gives 0 to 4, so five accounts guess four times each at a backup of their own.
  // Each stays one below its lock at 5 while the address reaches 5 * 4 = 20.
  for (int i = 0; i < 20; ++i) refused += Claim(guessers[i / 4], victims[i / 4], "wrong" + std::to_string(i)).status == 403;
  EXPECT_EQ(refused, 20);
  // The sixth pair has made and received no guess, and the password is right, so nothing but the
  // address can be the reason for the refusal.
  const Answer locked = Claim(guessers[5], victims[5], "secret");
  EXPECT_EQ(locked.status, 429) << locked.body;
}

// Settling does one of two things depending on the slot: a backup still waiting is withdrawn, a
// claimed one is reported as taken over. The marker ties the answer to one particular backup.
TEST_F(BackupSlotTest, TheOldDeviceWithdrawsAWaitingBackupOrLearnsItWasTakenOver) {
  ASSERT_EQ(Publish(oldPhone_, "secret", "Mark01").status, 200);
  EXPECT_EQ(Settle(oldPhone_, "Mark01").body["state"], "withdrawn");
  EXPECT_EQ(Value(OwnData(oldPhone_), "dc_waitingBackUp"), "false");
  EXPECT_EQ(Claim(newPhone_, oldPhone_, "secret").body["error"], "not_waiting");
  // After the withdrawal the same marker finds nothing left to settle, so repeating the request
  // changes nothing.
  EXPECT_EQ(Settle(oldPhone_, "Mark01").body["state"], "none");

  ASSERT_EQ(Publish(oldPhone_, "secret", "Mark02").status, 200);
  EXPECT_EQ(Complete(oldPhone_).status, 409) << "nothing was claimed yet";
  server_.Advance(600);
  ASSERT_EQ(Claim(newPhone_, oldPhone_, "secret").status, 200);
  EXPECT_EQ(Settle(oldPhone_, "Mark01").body["state"], "none") << "an older backup's marker is not this take-over";
  EXPECT_EQ(Settle(oldPhone_, "Mark02").body["state"], "taken_over");
  // Ten more minutes pass, so the claim is at 08:10 and the completion at 08:20. The stored end
  // time must be 08:10, which would go unproved if both happened at the same moment.
  server_.Advance(600);
  ASSERT_EQ(Complete(oldPhone_).status, 200);
  // A device that lost the first answer can send the report again. The marker list below holds
  // "Mark02" only once, so the second report adds nothing.
  EXPECT_EQ(Complete(oldPhone_).status, 200) << "a repeated completion is harmless";
  const json data = OwnData(oldPhone_);
  EXPECT_EQ(Value(data, "dc_waitingBackUp"), "false");
  EXPECT_EQ(Value(data, "dc_end_datahikitsugi_datetime"), "2027-01-15T08:10:00Z") << "the time of the claim";
  EXPECT_EQ(Value(data, "hikitsugiEndGeneratedStringArray"), "Mark02");
  // The old device may ask late, after the new one has completed, and still learns of the
  // take-over.
  EXPECT_EQ(Settle(oldPhone_, "Mark02").body["state"], "taken_over");
}

TEST_F(BackupSlotTest, MalformedRequestsAreRefusedAndStoreNothing) {
  struct Case {
    const char* name;
    const char* path;
    json body;
    bool withSession;
    int status;
  };
  // The payload is well-formed JSON of about 40 KB and the expected status is 400, not 413, so it
  // is refused by a limit on the payload itself and not by the one on the request body.
  const std::string huge = "{\"userName\":\"" + std::string(40 * 1024, 'x') + "\"}";
  const std::string good = Payload("abc");
  auto backup = [](const std::string& payload, const char* password) {
    return json{{"payload", payload}, {"password", password}};
  };
  // A marker with a comma is refused because completed markers are joined with commas, and "a,b"
  // would later read as two. The marker and the login id are both required, so a payload lacking
  // either fails too.
  const Case cases[] = {
      {"no session", "/v1/backup", backup(good, "secret"), false, 401},
      {"payload missing", "/v1/backup", {{"password", "secret"}}, true, 400},
      {"payload not text", "/v1/backup", {{"payload", 5}, {"password", "secret"}}, true, 400},
      {"payload too long", "/v1/backup", backup(huge, "secret"), true, 400},
      {"payload not a backup", "/v1/backup", backup(R"({"coinCount":"lots"})", "secret"), true, 400},
      {"payload nested deep", "/v1/backup", backup(R"({"season1":[[[1]]]})", "secret"), true, 400},
      {"payload without a marker", "/v1/backup", backup(R"({"playfabLoginID":"OldPhoneCustomId1"})", "secret"), true, 400},
      {"marker with a comma", "/v1/backup", backup(Payload("a,b"), "secret"), true, 400},
      {"payload without a login id", "/v1/backup", backup(R"({"hikitsugiRandomString":"abc"})", "secret"), true, 400},
      {"password too short", "/v1/backup", backup(good, "abc"), true, 400},
      {"password with a space", "/v1/backup", backup(good, "abc def"), true, 400},
      {"claim without password", "/v1/backup/claim", {{"player_id", "X"}}, true, 400},
      {"claim of nobody", "/v1/backup/claim", {{"player_id", "0000000000000000"}, {"password", "secret"}}, true, 404},
      {"claim without session", "/v1/backup/claim", {{"player_id", "X"}, {"password", "secret"}}, false, 401},
      {"settle without marker", "/v1/backup/settle", json::object(), true, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows without a session expect 401 although one of them has a complete backup, so the
    // session is checked whatever the body holds.
    EXPECT_EQ(server_.PostJson(c.path, c.body, c.withSession ? oldPhone_.session : "").status, c.status);
  }
  // The old form, a password in public user data, is refused outright.
  for (const char* key : {"dc_passwd_test", "dc_mrx_gamedata", "dc_waitingBackUp", "hikitsugiEndGeneratedStringArray"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(server_.PostJson("/v1/user-data", {{"data", {{key, "x"}}}, {"permission", "Public"}}, oldPhone_.session).status,
              400);
  }
  // The flag is absent, not "false", which shows that none of the refused requests got as far as
  // writing to the account.
  EXPECT_EQ(Value(OwnData(oldPhone_), "dc_waitingBackUp"), "<absent>");
  // The account exists but has published nothing. Answering as for a wrong password keeps a
  // claimer from learning that, unlike the 404 for a player id that does not exist.
  EXPECT_EQ(Claim(newPhone_, oldPhone_, "secret").status, 403) << "an account without a backup answers as a wrong password";
}

}  // namespace
}  // namespace zt::test
