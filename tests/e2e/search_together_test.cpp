// End to end: two headless games started at the same instant against the real room server
// meet on their first search and finish the match, in each mode. Before the service decided
// join-random-or-create in one step, such a pair each made a room and waited alone.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct ModeCase {
  const char* name;
  std::vector<std::string> modeArgs;  // after the common arguments
  std::string bucket;                 // the version both connect with (fresh profiles: 1500)
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class SearchTogether : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SearchTogether, TwoGamesStartedTogetherMeetOnTheirFirstSearchAndFinish) {
  const ModeCase& c = GetParam();
  zt::testing::TempDir dir;
  const uint16_t port = FreeUdpPort();
  ASSERT_NE(port, 0);
  const auto start = Clock::now();
  const std::unique_ptr<ChildProcess> server = StartRoomServer(dir.path(), "server", "127.0.0.1", port);
  ASSERT_TRUE(server);

  const auto args = [&](const char* profile) {
    std::vector<std::string> a = {"--profile", (dir.path() / profile).string(), "--rooms",
                                  "127.0.0.1:" + std::to_string(port), "--headless", "--autoplay", "--level", "1", "--matches", "1"};
    a.insert(a.end(), c.modeArgs.begin(), c.modeArgs.end());
    return a;
  };
  const std::vector<std::string> env = {"ZT_TIME_SCALE=6", "ZT_TIMEOUT=45"};
  ChildProcess a(ZT_GAME_BINARY, args("a"), dir.path(), "a", env);
  ChildProcess b(ZT_GAME_BINARY, args("b"), dir.path(), "b", env);
  ASSERT_TRUE(a.spawned() && b.spawned());

  const auto deadline = start + 50s;
  const std::optional<int> codeA = a.Wait(deadline), codeB = b.Wait(deadline);
  const std::string log = server->Stderr();
  ASSERT_TRUE(codeA && codeB) << "no result in time\nserver:\n" << log << "\nA:\n" << a.Stderr() << "\nB:\n" << b.Stderr();
  EXPECT_EQ(*codeA, 0) << a.Stderr();
  EXPECT_EQ(*codeB, 0) << b.Stderr();

  // One room made and one joined, in the mode's bucket: neither searched twice.
  EXPECT_EQ(Occurrences(log, "created by session"), 1u) << log;
  EXPECT_EQ(Occurrences(log, "[" + c.bucket + "]: actor 2 joined"), 1u) << log;

  const std::vector<MatchLine> linesA = MatchLines(a.Stdout()), linesB = MatchLines(b.Stdout());
  ASSERT_EQ(linesA.size(), 1u) << a.Stdout();
  ASSERT_EQ(linesB.size(), 1u) << b.Stdout();
  EXPECT_NE(linesA[0].win, linesB[0].win) << "one wins, the other loses";

  server->Signal(SIGTERM);
  EXPECT_EQ(server->Wait(Clock::now() + 5s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SearchTogether,
    ::testing::Values(ModeCase{"Rated", {}, "ZipTumble10_Season7"},
                      ModeCase{"Friend", {"--mode", "friend", "--keyword", "koala"}, "ZipTumble10season7roomkoala"},
                      ModeCase{"Event", {"--mode", "event"}, "Event_dinosaur1550under"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zt::e2e
