// Runs the built ziptumble-store against profiles written through the stores, the way a
// person supporting a player would.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <sstream>

#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "engine/log.h"
#include "platform/profile.h"
#include "platform/test_support/temp_dir.h"

#ifndef ZT_STORE_TOOL
#error "ZT_STORE_TOOL must name the built ziptumble-store"
#endif

namespace zt::tools {
namespace {

using namespace core::keys;  // the profiles are written through the game's own keys

namespace fs = std::filesystem;

// Runs the built tool as a child process and checks its exit code, stdout and stderr, with the
// profile in one temporary directory and the captured output in another. Most tests compare the
// tool with the game's own stores: either OpenStores writes a profile and the tool reads it, or
// the tool writes and OpenStores reads back. Blocks that write through Stores close before the
// tool starts, so the tool meets a finished profile. Exit code 0 is success, 1 a well-formed
// request that cannot be met, and 2 a request that is wrong or ambiguous.
struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Binary mode keeps the bytes as the tool wrote them. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// gtest builds a new fixture for each test, so no profile carries over from one test to the next.
class StoreTool : public ::testing::Test {
 protected:
  // Runs the tool with argv as given (no shell), stdout and stderr into files.
  ToolResult Run(const std::vector<std::string>& args) {
    // The captures live outside the profile directory, so they cannot be taken for profile files.
    // The names are reused by each Run, and O_TRUNC below drops what the last one wrote.
    const fs::path outFile = scratch_.path() / "out", errFile = scratch_.path() / "err";
    std::string program = ZT_STORE_TOOL;
    // execv takes pointers to writable chars, which the const args cannot give. argv points into
    // program and copies, so neither may be changed or destroyed before the exec.
    std::vector<std::string> copies = args;
    std::vector<char*> argv{program.data()};
    for (auto& a : copies) argv.push_back(a.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::execv(argv[0], argv.data());
      // Reached only when execv fails; 127 is the shell's code for a command it could not find.
      // _exit skips the exit handlers and stdio flush inherited from the test process, which would
      // otherwise print buffered output twice.
      _exit(127);
    }
    int status = 0;
    // Waiting first means both files are complete when they are read below. A child killed by a
    // signal gives -1, which matches none of the codes the tests expect.
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(outFile), ReadFile(errFile)};
  }
  std::string Profile() const { return dir_.path().string(); }

  testing::TempDir dir_, scratch_;
  engine::Log log_{"test"};
};

TEST_F(StoreTool, DumpListsEveryStoreSortedWithTamperedValuesMarked) {
  {
    // Written out of order on purpose: the dump must sort by store, then by key in byte order,
    // which puts WaitingBackUp before blue_ruby_count.
    platform::Stores s = platform::Profile(dir_.path()).OpenStores(log_);
    Write(s, MatchingWaitDuration, 20.5f);
    Write(s, NightMode, 1);
    Write(s, coin_count, 250);
    Write(s, PlayerName, "Taro \"T\" Yamada");
    Write(s, WaitingBackUp, true);
    Write(s, RecordKey(Rating, FriendScope("my room")), 1620);
    // The explicit int64_t is what makes the dump say long; the plain 250 above is listed as int.
    Write(s, LastGetGiftCoinBoxTime, int64_t{1700000000});
    Write(s, blue_ruby_count, 3);
    Write(s, MyEmoteListIcon, {0, 3});
    Write(s, DailyChallenge_Got_List, {true, false});
    Write(s, keychain::keychainmrxid, "abcdefghijklmno");
  }
  {
    sqlite3* db = nullptr;
    sqlite3_open(platform::Profile(dir_.path()).preferencesFile().c_str(), &db);
    // Replaces the sealed value but leaves its row, so the key must still be listed, with its
    // type. An UPDATE that matches no row also returns SQLITE_OK, so a renamed key would show up
    // only in the dump comparison, as 3 instead of the marker.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE obscured SET value = zeroblob(48) WHERE key = 'blue_ruby_count'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }

  const ToolResult r = Run({"dump", "--profile", Profile()});
  // One damaged value does not fail the dump: the exit code stays 0 and the other rows are
  // printed.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "keychain\tkeychainmrxid\tstring\t\"abcdefghijklmno\"\n"
            "obscured\tLastGetGiftCoinBoxTime\tlong\t1700000000\n"
            "obscured\tPlayerName\tstring\t\"Taro \\\"T\\\" Yamada\"\n"
            "obscured\tRatingroommy room\tint\t1620\n"
            "obscured\tWaitingBackUp\tbool\ttrue\n"
            "obscured\tblue_ruby_count\tint\t<tampered>\n"
            "obscured\tcoin_count\tint\t250\n"
            "pref\tMatchingWaitDuration\tfloat\t20.5\n"
            "pref\tNightMode\tint\t1\n"
            "savefile\tDailyChallenge_Got_List\tbool-list\t[true,false]\n"
            "savefile\tMyEmoteListIcon\tint-list\t[0,3]\n");
}

TEST_F(StoreTool, SetThenGetOfAnObscuredKeyAuthenticatesInTheGame) {
  // Known keys need neither --store nor --type.
  ASSERT_EQ(Run({"set", "--profile", Profile(), "coin_count", "999"}).exitCode, 0);
  ASSERT_EQ(Run({"set", "--profile", Profile(), "Rating_Season7", "1712"}).exitCode, 0);  // typed by the index
  ASSERT_EQ(Run({"set", "--profile", Profile(), "PlayerName", "Hanako"}).exitCode, 0);

  ToolResult r = Run({"get", "--profile", Profile(), "coin_count"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "999\n");
  EXPECT_EQ(Run({"get", "--profile", Profile(), "PlayerName"}).out, "Hanako\n");  // raw, for scripts

  // The capture starts before the stores open, so messages from opening count as well as those
  // from reading.
  engine::LogCapture capture(log_);
  platform::Stores s = platform::Profile(dir_.path()).OpenStores(log_);
  EXPECT_EQ(Read(s, coin_count), 999);
  // The scoped key built here must be the same one that was typed as Rating_Season7 above.
  EXPECT_EQ(Read(s, RecordKey(Rating, Season7Scope())), 1712);
  EXPECT_EQ(Read(s, PlayerName), "Hanako");
  EXPECT_FALSE(capture.Contains("authenticate"));
}

TEST_F(StoreTool, SetKeepsTheIndexOfAProfileTheGameWroteValid) {
  const platform::ObscuredStoreOptions options = core::GameId::ObscuredStoreOptions();
  {
    // The game's own options are used both for writing and for the check afterwards; the tool gets
    // no flag about them and must still leave a profile that opens under them.
    platform::Stores s = platform::Profile(dir_.path()).OpenStores(log_, options);
    Write(s, coin_count, 7);
    Write(s, ban, true);
    Write(s, PlayerName, "Taro");
  }
  ASSERT_EQ(Run({"set", "--profile", Profile(), "coin_count", "999"}).exitCode, 0);
  // ban exists in the obscured store and in the keychain, so the store is named.
  ASSERT_EQ(Run({"set", "--profile", Profile(), "ban", "false", "--store", "obscured"}).exitCode, 0);

  engine::LogCapture capture(log_);
  platform::Stores s = platform::Profile(dir_.path()).OpenStores(log_, options);
  EXPECT_EQ(Read(s, coin_count), 999);
  EXPECT_FALSE(Read(s, ban));
  EXPECT_EQ(Read(s, PlayerName), "Taro");
  // gtest evaluates the streamed part only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
}

TEST_F(StoreTool, GetReadsDefaultsOfKnownKeysAndRefusesTamperedOnes) {
  // Nothing is stored yet: a known key prints its default on stdout, and the note goes to stderr
  // where it cannot disturb a script.
  ToolResult r = Run({"get", "--profile", Profile(), "coin_count"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "100\n");
  EXPECT_NE(r.err.find("not stored"), std::string::npos);
  EXPECT_EQ(Run({"get", "--profile", Profile(), "RatingMaxeventdinosaur"}).out, "1500\n");
  EXPECT_EQ(Run({"get", "--profile", Profile(), "no_such_key"}).exitCode, 1);

  {
    platform::Stores s = platform::Profile(dir_.path()).OpenStores(log_);
    Write(s, ban, true);
    // The two stores get opposite values, so the output shows which one was read.
    Write(s, keychain::ban, "false");
  }
  EXPECT_EQ(Run({"get", "--profile", Profile(), "ban"}).exitCode, 2);  // in two stores
  EXPECT_EQ(Run({"get", "--profile", Profile(), "ban", "--store", "keychain"}).out, "false\n");
  EXPECT_EQ(Run({"get", "--profile", Profile(), "ban", "--store", "obscured"}).out, "true\n");

  fs::resize_file(platform::Profile(dir_.path()).obscuredKeyFile(), 0);  // every sealed value now fails
  r = Run({"get", "--profile", Profile(), "ban", "--store", "obscured"});
  // A damaged value is an error, unlike an absent one, which prints the default and exits 0.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("fails to authenticate"), std::string::npos);
}

TEST_F(StoreTool, UnknownKeysNeedAStoreAndAType) {
  EXPECT_EQ(Run({"set", "--profile", Profile(), "ad_layer_flag", "1"}).exitCode, 2);
  ASSERT_EQ(Run({"set", "--profile", Profile(), "ad_layer_flag", "on", "--store", "pref", "--type", "string"}).exitCode, 0);
  // Once stored, an unknown key is found without naming its store or type.
  EXPECT_EQ(Run({"get", "--profile", Profile(), "ad_layer_flag"}).out, "on\n");
  ASSERT_EQ(Run({"set", "--profile", Profile(), "MyList", "[1,2]", "--store", "savefile", "--type", "int-list"}).exitCode, 0);
  EXPECT_EQ(Run({"get", "--profile", Profile(), "MyList"}).out, "[1,2]\n");
}

TEST_F(StoreTool, HelpPrintsTheUsageAndExitsZeroWithoutOpeningAProfile) {
  const std::string untouched = (dir_.path() / "untouched").string();
  // Help wins even over a missing key, an unknown option or a profile that does not exist.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"dump", "--profile", untouched, "--help"}, {"set", "-h", "--bogus"}}) {
    const ToolResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << args[0];
    EXPECT_TRUE(r.out.starts_with("usage: ziptumble-store dump --profile DIR\n")) << r.out;
    EXPECT_NE(r.out.find("ziptumble-store set  --profile DIR KEY VALUE"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_FALSE(fs::exists(untouched));
}

TEST_F(StoreTool, UsageErrorsExitTwoAndChangeNothing) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"dump"},                                                          // no profile
      {"list", "--profile", Profile()},                                  // no such command
      {"get", "--profile", Profile()},                                   // no key
      {"set", "--profile", Profile(), "coin_count"},                     // no value
      {"set", "--profile", Profile(), "coin_count", "lots"},             // not an int
      {"set", "--profile", Profile(), "coin_count", "1", "--type", "string"},  // not its type
      {"set", "--profile", Profile(), "coin_count", "1", "--store", "pref"},   // not its store
      {"set", "--profile", Profile(), "x", "1", "--store", "keychain", "--type", "int"},
      {"set", "--profile", Profile(), "soundvolume", "nan"},
      {"get", "--profile", Profile(), "coin_count", "--store", "cloud"},
      {"dump", "--profile", Profile(), "--verbose"},
  };
  for (const auto& args : bad) {
    const ToolResult r = Run(args);
    std::string line;
    // The joined arguments tell a failure which command it belongs to.
    for (const auto& a : args) line += a + " ";
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << line;
  }
  // The profile began empty, so an empty dump shows that none of the bad set commands stored
  // anything.
  EXPECT_EQ(Run({"dump", "--profile", Profile()}).out, "");
  // The command itself is correct and only the directory is absent, hence 1 and not 2.
  EXPECT_EQ(Run({"dump", "--profile", (dir_.path() / "missing").string()}).exitCode, 1);
}

}  // namespace
}  // namespace zt::tools
