// The built `ziptumble-bot` answers --help with its usage on stdout and exit 0, and refuses
// a level it does not have with the reason and exit 2 before it joins anything.
#include <gtest/gtest.h>

#include "tests/e2e/child_process.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::bot {
namespace {

using namespace std::chrono_literals;

TEST(BotExecutable, HelpPrintsTheUsageAndExitsZero) {
  zt::testing::TempDir dir;
  e2e::ChildProcess bot(ZT_BOT_BINARY, {"--help"}, dir.path(), "bot");
  ASSERT_TRUE(bot.spawned());
  EXPECT_EQ(bot.Wait(std::chrono::steady_clock::now() + 10s), 0);
  EXPECT_EQ(bot.Stdout().rfind("usage: ziptumble-bot --profile DIR", 0), 0u) << bot.Stdout();
  EXPECT_TRUE(bot.Stderr().empty()) << bot.Stderr();
}

TEST(BotExecutable, ABadLevelIsRefusedWithExitTwo) {
  zt::testing::TempDir dir;
  e2e::ChildProcess bot(ZT_BOT_BINARY, {"--profile", (dir.path() / "p").string(), "--level", "7"}, dir.path(), "bot");
  ASSERT_TRUE(bot.spawned());
  EXPECT_EQ(bot.Wait(std::chrono::steady_clock::now() + 10s), 2);
  EXPECT_NE(bot.Stderr().find("--level must be a whole number from 1 (sloppy) to 5 (careful), not \"7\""),
            std::string::npos)
      << bot.Stderr();
  EXPECT_TRUE(bot.Stdout().empty()) << bot.Stdout();
}

}  // namespace
}  // namespace zt::bot
