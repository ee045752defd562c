// End to end: one of two bots in a match over the real room server is killed (SIGKILL).
// Once two animals are placed the survivor wins by the opponent-gone rule and books the
// opponent-gone win; before that it records nothing and searches again, and meets the
// next player who comes.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::e2e {
namespace {

using namespace std::chrono_literals;

struct Pair {
  std::unique_ptr<ChildProcess> server;
  std::unique_ptr<ChildProcess> master, joiner;
  std::string rooms;
};

// The master bot first, so it makes the room and places the first animal, then the
// joiner; each with its own profile and tower dump in `dir`, their game time `timeScale`.
Pair StartPair(const std::filesystem::path& dir, const char* timeScale = kFaultTimeScale) {
  Pair p;
  const uint16_t port = FreeUdpPort();
  p.rooms = "127.0.0.1:" + std::to_string(port);
  p.server = StartRoomServer(dir, "server", "127.0.0.1", port);
  if (!p.server) return p;
  p.master = std::make_unique<ChildProcess>(ZT_BOT_BINARY, BotArgs(dir / "master", p.rooms, dir / "towers-master.txt", 1, 80),
                                            dir, "master", std::vector<std::string>{timeScale});
  if (!p.server->WaitForStderr("created by session", FaultClock::now() + 15s)) {
    ADD_FAILURE() << "the master never made its room:\n" << p.server->Stderr() << p.master->Stderr();
    return p;
  }
  p.joiner = std::make_unique<ChildProcess>(ZT_BOT_BINARY, BotArgs(dir / "joiner", p.rooms, dir / "towers-joiner.txt", 1, 80),
                                            dir, "joiner", std::vector<std::string>{timeScale});
  return p;
}

TEST(ClientKilled, AfterTwoPlacementsTheOtherWinsByTheOpponentGoneRule) {
  // A match can end by a fall before its second fix; then it is tried again with new players.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    zt::testing::TempDir dir;
    // Game time as the wall clock's: the survivor hears of the dead link from the server
    // (ENet's timeout, about 5 s) well before its 19 s silence rule would end the match.
    Pair p = StartPair(dir.path(), "ZT_TIME_SCALE=1");
    ASSERT_TRUE(p.joiner);
    // The second fix: the joiner placed the second animal, and the master's turn begins.
    if (!WaitForFileText(dir.path() / "towers-joiner.txt", "match 1 fix 2:", FaultClock::now() + 45s, p.joiner.get())) {
      ASSERT_TRUE(p.joiner->Poll()) << "no second fix in time\n" << p.joiner->Stderr() << p.master->Stderr();
      continue;  // over by a fall already
    }
    p.master->Signal(SIGKILL);

    const std::optional<int> code = p.joiner->Wait(FaultClock::now() + 30s);
    ASSERT_TRUE(code) << "the survivor never ended the match\n" << p.joiner->Stderr();
    EXPECT_EQ(*code, 0) << p.joiner->Stderr();
    const std::vector<MatchLine> lines = MatchLines(p.joiner->Stdout());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].win);
    EXPECT_EQ(lines[0].score, 2);
    EXPECT_NE(p.joiner->Stderr().find("the opponent left the room"), std::string::npos) << p.joiner->Stderr();
    EXPECT_EQ(StoredValue(dir.path() / "joiner", "kiregati_count", dir.path()), "1") << "an opponent-gone win is counted";
    EXPECT_EQ(StoredValue(dir.path() / "joiner", "PlayingNow2", dir.path()), "0");
    return;
  }
  FAIL() << "three matches in a row ended by a fall before the second fix";
}

TEST(ClientKilled, BeforeTwoPlacementsTheOtherRecordsNothingAndSearchesAgain) {
  zt::testing::TempDir dir;
  Pair p = StartPair(dir.path());
  ASSERT_TRUE(p.joiner);
  ASSERT_TRUE(p.server->WaitForStderr("actor 2 joined", FaultClock::now() + 10s)) << p.server->Stderr();
  // The match has started (the master sends the start at once) and no animal is down.
  std::this_thread::sleep_for(300ms);
  p.master->Signal(SIGKILL);

  ASSERT_TRUE(p.joiner->WaitForStderr("matchmaking restarts", FaultClock::now() + 15s)) << p.joiner->Stderr();
  const auto searchingAgain = [&] { return Occurrences(p.server->Stderr(), "created by session") >= 2; };
  const auto until = FaultClock::now() + 10s;
  while (!searchingAgain() && FaultClock::now() < until) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(searchingAgain()) << "the survivor made no new room\n" << p.server->Stderr();
  EXPECT_EQ(p.joiner->Stdout(), "") << "nothing recorded for the abandoned match";

  // The next player meets it, and they finish a match.
  ChildProcess next(ZT_BOT_BINARY, BotArgs(dir.path() / "next", p.rooms, dir.path() / "towers-next.txt", 1, 80),
                    dir.path(), "next", {kFaultTimeScale});
  const auto deadline = FaultClock::now() + 50s;
  const std::optional<int> codeJoiner = p.joiner->Wait(deadline), codeNext = next.Wait(deadline);
  ASSERT_TRUE(codeJoiner && codeNext) << p.joiner->Stderr() << next.Stderr();
  EXPECT_EQ(*codeJoiner, 0) << p.joiner->Stderr();
  EXPECT_EQ(*codeNext, 0) << next.Stderr();
  const std::vector<MatchLine> a = MatchLines(p.joiner->Stdout()), b = MatchLines(next.Stdout());
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(a[0].win, b[0].win);
  EXPECT_EQ(a[0].score, b[0].score);
  EXPECT_EQ(StoredValue(dir.path() / "joiner", "kiregati_count", dir.path()), "0");
}

}  // namespace
}  // namespace zt::e2e
