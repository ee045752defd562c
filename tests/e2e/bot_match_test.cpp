// End to end: the real `ziptumble-server rooms` on loopback and two `ziptumble-bot` processes
// with their own fresh profiles, in the same rated bucket, play one match against each
// other. Both report it, one won and one lost at the same score, and after every position
// fix both held the same tower.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Frame time runs this much faster than real time; the match's own timings (a 10 s
// countdown, 0.8 s settle checks) shrink with it, the network's latency does not.
constexpr const char* kTimeScale = "ZT_TIME_SCALE=6";

std::vector<std::string> Bot(const std::filesystem::path& profile, uint16_t port, const std::filesystem::path& towers) {
  // The sloppiest level keeps the match short: this run is about meeting and agreeing.
  return {"--profile", profile.string(), "--rooms", "127.0.0.1:" + std::to_string(port), "--matches", "1",
          "--level", "1", "--dump-towers", towers.string(), "--timeout", "45"};
}

TEST(BotMatch, TwoBotsOverTheRoomServerPlayOneMatchAndAgree) {
  zt::testing::TempDir dir;
  const uint16_t port = FreeUdpPort();
  ASSERT_NE(port, 0);
  const auto start = Clock::now();

  const std::unique_ptr<ChildProcess> server = StartRoomServer(dir.path(), "server", "127.0.0.1", port);
  ASSERT_TRUE(server);

  const auto towersA = dir.path() / "towers-a.txt", towersB = dir.path() / "towers-b.txt";
  ChildProcess a(ZT_BOT_BINARY, Bot(dir.path() / "profile-a", port, towersA), dir.path(), "a", {kTimeScale});
  ASSERT_TRUE(a.spawned());
  // The second bot comes once the first waits in its room, so it joins that room.
  ASSERT_TRUE(server->WaitForStderr("created by session", start + 15s)) << server->Stderr() << a.Stderr();
  ChildProcess b(ZT_BOT_BINARY, Bot(dir.path() / "profile-b", port, towersB), dir.path(), "b", {kTimeScale});
  ASSERT_TRUE(b.spawned());

  const auto deadline = start + 50s;
  const std::optional<int> codeA = a.Wait(deadline), codeB = b.Wait(deadline);
  ASSERT_TRUE(codeA && codeB) << "no result in time\nA:\n" << a.Stderr() << "\nB:\n" << b.Stderr();
  EXPECT_EQ(*codeA, 0) << a.Stderr();
  EXPECT_EQ(*codeB, 0) << b.Stderr();

  // Fresh profiles rate 1500: both searched the same bucket and met in one room.
  const std::string log = server->Stderr();
  EXPECT_NE(log.find("[ZipTumble10_Season7]: actor 2 joined"), std::string::npos) << log;

  const std::vector<MatchLine> linesA = MatchLines(a.Stdout()), linesB = MatchLines(b.Stdout());
  ASSERT_EQ(linesA.size(), 1u) << a.Stdout();
  ASSERT_EQ(linesB.size(), 1u) << b.Stdout();
  EXPECT_NE(linesA[0].win, linesB[0].win);
  EXPECT_EQ(linesA[0].score, linesB[0].score);

  // One fix after every placement but the one that fell; a match lost on its first drop has
  // no fix to compare.
  const std::string towers = ReadWholeFile(towersA);
  EXPECT_EQ(towers, ReadWholeFile(towersB));
  EXPECT_EQ(std::count(towers.begin(), towers.end(), '\n'), linesA[0].score - 1) << towers;

  server->Signal(SIGTERM);
  EXPECT_EQ(server->Wait(Clock::now() + 5s), 0);
}

TEST(BotMatch, WithoutARoomServiceTheBotGivesUpAtItsTimeout) {
  zt::testing::TempDir dir;
  const uint16_t port = FreeUdpPort();
  ChildProcess bot(ZT_BOT_BINARY,
                   {"--profile", (dir.path() / "p").string(), "--rooms", "127.0.0.1:" + std::to_string(port), "--timeout", "1"},
                   dir.path(), "bot", {kTimeScale});
  ASSERT_TRUE(bot.spawned());
  EXPECT_EQ(bot.Wait(Clock::now() + 10s), 3);
  EXPECT_NE(bot.Stderr().find("0 of 1 matches played after 1 s; giving up"), std::string::npos) << bot.Stderr();
  EXPECT_EQ(bot.Stdout(), "");
}

TEST(BotMatch, ABadCommandLineShowsTheUsageAndExitsTwo) {
  zt::testing::TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--profile", "p", "--rooms", "nowhere"}, {"--profile", "p", "--matches", "0"}, {"--profile", "p", "--fast"}};
  for (const auto& args : cases) {
    ChildProcess bot(ZT_BOT_BINARY, args, dir.path(), "bot");
    ASSERT_TRUE(bot.spawned());
    EXPECT_EQ(bot.Wait(Clock::now() + 5s), 2);
    EXPECT_NE(bot.Stderr().find("usage: ziptumble-bot"), std::string::npos) << bot.Stderr();
  }
}

}  // namespace
}  // namespace zt::e2e
