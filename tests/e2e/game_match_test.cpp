// End to end with the game itself: two `ziptumble --headless --autoplay` processes whose
// stored ratings (set with `ziptumble-store`) put them in the same upper bucket meet there
// through the real room server, play one match and agree on the tower and the outcome.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Sets a stored value of a profile the way support would.
void SetStored(const std::filesystem::path& profile, const std::string& key, const std::string& value,
               const std::filesystem::path& cwd) {
  ChildProcess tool(ZT_STORE_TOOL_BINARY, {"set", "--profile", profile.string(), key, value}, cwd, "store");
  ASSERT_TRUE(tool.spawned());
  ASSERT_EQ(tool.Wait(Clock::now() + 10s), 0) << tool.Stderr();
}

std::vector<std::string> Game(const std::filesystem::path& profile, uint16_t port) {
  // The sloppiest player keeps the match short: this run is about meeting and agreeing.
  return {"--profile", profile.string(), "--rooms", "127.0.0.1:" + std::to_string(port), "--headless", "--autoplay",
          "--level", "1", "--matches", "1"};
}

TEST(GameMatch, TwoHeadlessGamesMeetInTheBucketOfTheirRatingAndAgree) {
  zt::testing::TempDir dir;
  const uint16_t port = FreeUdpPort();
  ASSERT_NE(port, 0);
  const auto start = Clock::now();
  const auto profileA = dir.path() / "a", profileB = dir.path() / "b";
  // 1700 searches the mid-high bucket on its first two searches, never the middle one.
  SetStored(profileA, "Rating_Season7", "1700", dir.path());
  SetStored(profileB, "Rating_Season7", "1720", dir.path());

  const std::unique_ptr<ChildProcess> server = StartRoomServer(dir.path(), "server", "127.0.0.1", port);
  ASSERT_TRUE(server);

  const auto towersA = dir.path() / "towers-a.txt", towersB = dir.path() / "towers-b.txt";
  const std::string scale = "ZT_TIME_SCALE=6", timeout = "ZT_TIMEOUT=45";
  ChildProcess a(ZT_GAME_BINARY, Game(profileA, port), dir.path(), "a", {scale, timeout, "ZT_DUMP_TOWERS=" + towersA.string()});
  ASSERT_TRUE(a.spawned());
  ASSERT_TRUE(server->WaitForStderr("created by session", start + 15s)) << server->Stderr() << a.Stderr();
  ChildProcess b(ZT_GAME_BINARY, Game(profileB, port), dir.path(), "b", {scale, timeout, "ZT_DUMP_TOWERS=" + towersB.string()});
  ASSERT_TRUE(b.spawned());

  const auto deadline = start + 55s;
  const std::optional<int> codeA = a.Wait(deadline), codeB = b.Wait(deadline);
  ASSERT_TRUE(codeA && codeB) << "no result in time\nA:\n" << a.Stderr() << "\nB:\n" << b.Stderr();
  EXPECT_EQ(*codeA, 0) << a.Stderr();
  EXPECT_EQ(*codeB, 0) << b.Stderr();

  const std::string log = server->Stderr();
  EXPECT_NE(log.find("[ZipTumble10_Season7_midhigh]: actor 2 joined"), std::string::npos) << log;

  const std::vector<MatchLine> linesA = MatchLines(a.Stdout()), linesB = MatchLines(b.Stdout());
  ASSERT_EQ(linesA.size(), 1u) << a.Stdout();
  ASSERT_EQ(linesB.size(), 1u) << b.Stdout();
  EXPECT_NE(linesA[0].win, linesB[0].win) << "one wins, the other loses";
  EXPECT_EQ(linesA[0].score, linesB[0].score) << "both count the same animals";
  EXPECT_EQ(ReadWholeFile(towersA), ReadWholeFile(towersB));

  server->Signal(SIGTERM);
  EXPECT_EQ(server->Wait(Clock::now() + 5s), 0);
}

}  // namespace
}  // namespace zt::e2e
