// End to end: the room server is killed (SIGKILL) in the middle of a match between two
// headless games and started again on the same port. Both games leave the match for the
// title without hanging or crashing, the title books the abandoned match as a loss, and
// once the server is back they meet again and finish a match on which they agree. A match
// may end by a fall before the kill or before a player notices the dead link: that is a
// result like any other, so each may play up to three matches.
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/e2e_support.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::e2e {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> Game(const std::filesystem::path& profile, const std::string& rooms) {
  // The sloppiest player keeps the match after the restart within the wait below.
  return {"--profile", profile.string(), "--rooms", rooms, "--headless", "--autoplay", "--level", "1", "--matches", "3"};
}

// The tower lines without their match numbers, which differ when one side has a match
// more behind it.
std::string WithoutMatchNumbers(const std::string& towers) {
  return std::regex_replace(towers, std::regex(R"(^match \d+ )", std::regex::multiline), "");
}

TEST(ServerRestart, BothGamesLeaveTheMatchCleanlyAndPlayAgainOnceItIsBack) {
  zt::testing::TempDir dir;
  const uint16_t port = FreeUdpPort();
  ASSERT_NE(port, 0);
  const std::string rooms = "127.0.0.1:" + std::to_string(port);
  auto server = StartRoomServer(dir.path(), "server", "127.0.0.1", port);
  ASSERT_TRUE(server);

  const std::string names[2] = {"a", "b"};
  std::filesystem::path towers[2];
  std::unique_ptr<ChildProcess> games[2];
  for (int i = 0; i < 2; ++i) {
    towers[i] = dir.path() / ("towers-" + names[i] + ".txt");
    games[i] = std::make_unique<ChildProcess>(
        ZT_GAME_BINARY, Game(dir.path() / names[i], rooms), dir.path(), names[i],
        std::vector<std::string>{kFaultTimeScale, "ZT_TIMEOUT=90", "ZT_DUMP_TOWERS=" + towers[i].string()});
    ASSERT_TRUE(games[i]->spawned());
    if (i == 0) {
      ASSERT_TRUE(server->WaitForStderr("created by session", FaultClock::now() + 15s)) << server->Stderr();
    }
  }

  // Mid-match: the first animal of a match is down and fixed on both (the sloppy players'
  // first match may already have ended by a fall).
  for (const auto& file : towers)
    ASSERT_TRUE(WaitForFileText(file, " fix 1:", FaultClock::now() + 20s))
        << games[0]->Stderr() << games[1]->Stderr();
  std::string lossesBefore[2];
  size_t linesAtKill[2];
  for (int i = 0; i < 2; ++i) {
    lossesBefore[i] = StoredValue(dir.path() / names[i], "LoseCount_Season7", dir.path());
    linesAtKill[i] = MatchLines(games[i]->Stdout()).size();
  }
  server->Signal(SIGKILL);
  ASSERT_EQ(server->Wait(FaultClock::now() + 5s), -1);

  // Each game finds the link dead and goes to the title, which books the match it left
  // running as a loss (an animal was down). Until a game notices, it plays on alone and the
  // match may end by its own rules, recorded as any end is: the player whose turn it is may
  // lose to its own falling drop, and the one waiting may win by the opponent-silence rule
  // when ENet takes longer than that rule's 19 s of game time to call the link dead.
  size_t linesBefore[2], towersBefore[2];
  for (int i = 0; i < 2; ++i) {
    ChildProcess& g = *games[i];
    const auto until = FaultClock::now() + 15s;
    const auto left = [&] { return g.Stderr().find("back at \"TitleScene\"") != std::string::npos; };
    const auto ended = [&] { return MatchLines(g.Stdout()).size() > linesAtKill[i]; };
    while (!left() && !ended() && !g.Poll() && FaultClock::now() < until)
      std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(g.Poll()) << "still running, not crashed or given up\n" << g.Stderr();
    const std::vector<MatchLine> lines = MatchLines(g.Stdout());
    if (lines.size() == linesAtKill[i]) {
      ASSERT_TRUE(left()) << "a game did not leave the match\n" << g.Stderr();
      const auto settled = FaultClock::now() + 5s;
      EXPECT_EQ(WaitForStoredValue(dir.path() / names[i], "PlayingNow2", "0", dir.path(), settled), "0");
      EXPECT_EQ(StoredValue(dir.path() / names[i], "LoseCount_Season7", dir.path()),
                std::to_string(std::stoi(lossesBefore[i]) + 1));
    } else {
      ASSERT_EQ(lines.size(), linesAtKill[i] + 1);
      EXPECT_EQ(StoredValue(dir.path() / names[i], "PlayingNow2", dir.path()), "0");
    }
    linesBefore[i] = lines.size();
  }
  for (int i = 0; i < 2; ++i) towersBefore[i] = ReadWholeFile(towers[i]).size();

  server = StartRoomServer(dir.path(), "server-again", "127.0.0.1", port);
  ASSERT_TRUE(server);
  const auto playedAgain = [&] {
    for (int i = 0; i < 2; ++i)
      if (MatchLines(games[i]->Stdout()).size() <= linesBefore[i]) return false;
    return true;
  };
  const auto until = FaultClock::now() + 50s;
  while (!playedAgain() && !games[0]->Poll() && !games[1]->Poll() && FaultClock::now() < until)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(playedAgain()) << "no match after the restart\n" << games[0]->Stderr() << games[1]->Stderr()
                             << server->Stderr();
  const MatchLine a = MatchLines(games[0]->Stdout())[linesBefore[0]];
  const MatchLine b = MatchLines(games[1]->Stdout())[linesBefore[1]];
  EXPECT_NE(a.win, b.win);
  EXPECT_EQ(a.score, b.score);
  // The new match's towers, fix by fix, are the same on both sides.
  const std::string newA = WithoutMatchNumbers(ReadWholeFile(towers[0]).substr(towersBefore[0]));
  const std::string newB = WithoutMatchNumbers(ReadWholeFile(towers[1]).substr(towersBefore[1]));
  if (a.score > 1) {  // a match lost at its first drop has no fix to compare
    EXPECT_EQ(newA.rfind("fix 1:", 0), 0u) << newA;
  }
  EXPECT_EQ(newA.substr(0, newB.size()), newB.substr(0, newA.size())) << "the one still playing may be ahead";

  for (auto& g : games) g->Signal(SIGTERM);
  server->Signal(SIGTERM);
  EXPECT_EQ(server->Wait(FaultClock::now() + 5s), 0);
}

}  // namespace
}  // namespace zt::e2e
