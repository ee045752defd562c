// The backend's store as the real process meets it at start and while it runs: a database
// with accounts and no key or another key, a key beside an empty database, a damaged page,
// each refused with what to restore; and a disk that fills, answered 503 by /health and by
// the writes, with every acknowledged write still there after the restart.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/test_support/temp_dir.h"
#include "server/files/service_process.h"

namespace zt::test {
namespace {

using nlohmann::json;

class StoreAtStart : public ::testing::Test {
 protected:
  std::filesystem::path Data() const { return dir_.path() / "data"; }
  std::filesystem::path Db() const { return Data() / "backend.sqlite"; }
  std::filesystem::path Key() const { return Data() / "backend.key"; }

  // A backend that has made one account, stopped cleanly; the account's player id.
  std::string WithOneAccount() {
    StartedService s = StartService(dir_.path(), "backend", {"--data", Data().string()});
    EXPECT_FALSE(s.url.empty()) << s.process->Stderr();
    httplib::Client c(s.url);
    const auto r = c.Post("/v1/login", json{{"custom_id", customId_}, {"create", true}}.dump(), "application/json");
    const json body = r ? json::parse(r->body, nullptr, false) : json();
    s.process->Signal(SIGTERM);
    EXPECT_EQ(ExitCode(*s.process), 0);
    return body.value("player_id", "");
  }
  // Starts the backend expecting it to refuse: its error output, "" when it started.
  std::string Refusal() {
    e2e::ChildProcess p(ZT_SERVER_BINARY, {"backend", "--data", Data().string(), "--port", "0"}, dir_.path(),
                        "refused" + std::to_string(runs_++));
    if (ExitCode(p) != 1) return "";
    return p.Stderr();
  }
  // Logs in (creating when asked); the player id, or why not.
  std::string LoginPlayer(bool create = false) {
    StartedService s = StartService(dir_.path(), "backend", {"--data", Data().string()});
    if (s.url.empty()) return "<did not start> " + s.process->Stderr();
    httplib::Client c(s.url);
    const auto r = c.Post("/v1/login", json{{"custom_id", customId_}, {"create", create}}.dump(), "application/json");
    return r ? json::parse(r->body, nullptr, false).value("player_id", "") : "";
  }
  static std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }

  testing::TempDir dir_;
  const std::string customId_ = "StartCheckCustom";
  int runs_ = 0;
};

TEST_F(StoreAtStart, ADatabaseWithAccountsStartsOnlyWithItsOwnKey) {
  const std::string player = WithOneAccount();
  ASSERT_FALSE(player.empty());
  const std::string key = Bytes(Key());

  std::filesystem::remove(Key());
  std::string refusal = Refusal();
  EXPECT_NE(refusal.find("holds 1 accounts but"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("restore the backend.key kept with this database"), std::string::npos) << refusal;
  EXPECT_FALSE(std::filesystem::exists(Key())) << "no fresh key was made over the accounts";

  Write(Key(), std::string(32, '\x5a'));
  refusal = Refusal();
  EXPECT_NE(refusal.find("is not the key of"), std::string::npos) << refusal;

  Write(Key(), key);
  EXPECT_EQ(LoginPlayer(), player) << "with its key back the account is found again";
}

TEST_F(StoreAtStart, AKeyBesideAnEmptyDatabaseIsNotAFreshStart) {
  ASSERT_FALSE(WithOneAccount().empty());
  Write(Db(), "");
  std::filesystem::remove(Db().string() + "-wal");
  const std::string refusal = Refusal();
  EXPECT_NE(refusal.find("is missing or empty: restore backend.sqlite"), std::string::npos) << refusal;
  EXPECT_EQ(std::filesystem::file_size(Db()), 0u) << "nothing was written over it";
  std::filesystem::remove(Key());
  const std::string fresh = LoginPlayer(true);
  EXPECT_EQ(fresh.size(), 16u) << "with the key moved away a new backend starts: " << fresh;
}

TEST_F(StoreAtStart, ADamagedPageStopsTheStartWithTheReason) {
  ASSERT_FALSE(WithOneAccount().empty());
  std::string db = Bytes(Db());
  ASSERT_GE(db.size(), 4u * 4096) << "a clean stop folded the WAL into the file";
  for (size_t i = 2 * 4096; i < 4 * 4096; ++i) db[i] = '\xff';
  Write(Db(), db);
  const std::string refusal = Refusal();
  EXPECT_NE(refusal.find("fails its integrity check"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("restore it from a backup"), std::string::npos) << refusal;
}

TEST_F(StoreAtStart, AFullDiskIsAnswered503AndLosesNoAcknowledgedWrite) {
  std::filesystem::create_directories(Data());
  // A file-size limit stands in for a full disk; the shell passes the ignored SIGXFSZ on, so
  // writes past it fail with EFBIG rather than ending the process.
  const std::string script = "trap '' XFSZ; ulimit -f 1024; exec \"$0\" backend --data \"$1\" --port 0";
  e2e::ChildProcess p("/bin/sh", {"-c", script, ZT_SERVER_BINARY, Data().string()}, dir_.path(), "full");
  ASSERT_TRUE(p.WaitForStderr("listening on ", std::chrono::steady_clock::now() + std::chrono::seconds(5))) << p.Stderr();
  const std::string err = p.Stderr();
  const size_t at = err.find("listening on ") + 13;
  httplib::Client c(err.substr(at, err.find('\n', at) - at));
  const auto login = c.Post("/v1/login", json{{"custom_id", customId_}, {"create", true}}.dump(), "application/json");
  ASSERT_TRUE(login);
  const std::string session = json::parse(login->body)["session"];
  const httplib::Headers auth = {{"Authorization", "Bearer " + session}};
  std::vector<int> acknowledged;
  int refused = 0;
  for (int i = 0; i < 400 && refused < 3; ++i) {
    const json write = {{"data", {{"k" + std::to_string(i % 250), std::string(3000, static_cast<char>('a' + i % 26))}}}};
    const auto r = c.Post("/v1/user-data", auth, write.dump(), "application/json");
    ASSERT_TRUE(r);
    if (r->status == 200) acknowledged.push_back(i);
    else if (r->status == 503) ++refused;
    else ADD_FAILURE() << r->status << " " << r->body;
  }
  ASSERT_EQ(refused, 3) << "the limit was reached";
  // Small writes still fit in what is left; fill that too.
  for (int i = 0, small = 0; i < 200 && small < 3; ++i) {
    const auto r = c.Post("/v1/user-data", auth, json{{"data", {{"tiny", std::to_string(i)}}}}.dump(), "application/json");
    ASSERT_TRUE(r);
    small += r->status == 503;
  }
  const auto health = c.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 503);
  EXPECT_NE(health->body.find("the store cannot be"), std::string::npos) << health->body;
  p.Signal(SIGKILL);
  p.Wait(std::chrono::steady_clock::now() + std::chrono::seconds(5));

  StartedService again = StartService(dir_.path(), "backend", {"--data", Data().string()});
  ASSERT_FALSE(again.url.empty()) << again.process->Stderr();
  httplib::Client d(again.url);
  const auto relog = d.Post("/v1/login", json{{"custom_id", customId_}}.dump(), "application/json");
  ASSERT_TRUE(relog);
  const std::string fresh = json::parse(relog->body)["session"];
  const auto read = d.Get("/v1/user-data", {{"Authorization", "Bearer " + fresh}});
  ASSERT_TRUE(read);
  const json data = json::parse(read->body)["data"];
  // The last acknowledged value of each key is what is kept.
  std::map<std::string, int> last;
  for (int i : acknowledged) last["k" + std::to_string(i % 250)] = i;
  for (const auto& [key, i] : last) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(data.contains(key));
    EXPECT_EQ(data[key]["value"], std::string(3000, static_cast<char>('a' + i % 26)));
  }
  EXPECT_EQ(d.Get("/health")->status, 200);
}

}  // namespace
}  // namespace zt::test
