// The built `ziptumble-bot` answers --help with its usage on stdout and exit 0.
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

}  // namespace
}  // namespace zt::bot
