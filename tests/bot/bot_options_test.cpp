// ziptumble-bot's command line: what scripts pass, and the mistakes that must end in a
// usage error instead of a bot that plays somewhere unexpected.
#include <gtest/gtest.h>

#include "bot/bot_options.h"

namespace zt::bot {
namespace {

// The first parse passes only the required profile, so the other fields checked show their
// defaults; the second sets each of them to something else, so a value that was parsed but dropped
// would show up as a default.
TEST(BotOptions, DefaultsAndEveryOption) {
  const auto plain = ParseBotOptions({"--profile", "p"});
  // An assertion, not an expectation: the lines below dereference the optional, which must not
  // happen when parsing failed.
  ASSERT_TRUE(plain.options) << plain.error;
  EXPECT_EQ(plain.options->profileDir, "p");
  EXPECT_EQ(plain.options->roomsHost, "127.0.0.1");
  EXPECT_EQ(plain.options->roomsPort, 5055);
  EXPECT_EQ(plain.options->matches, 1);
  EXPECT_TRUE(plain.options->keyword.empty());
  EXPECT_FALSE(plain.options->timeoutSeconds);
  EXPECT_EQ(plain.options->level, std::nullopt) << "by the opponent's rating";

  const auto full = ParseBotOptions({"--rooms", "10.0.0.7:6000", "--keyword", "panda", "--matches", "3", "--timeout",
                                     "12.5", "--dump-towers", "t.txt", "--level", "5", "--profile", "dir"});
  ASSERT_TRUE(full.options) << full.error;
  const BotOptions& o = *full.options;
  EXPECT_EQ(o.profileDir, "dir");
  EXPECT_EQ(o.roomsHost, "10.0.0.7");
  EXPECT_EQ(o.roomsPort, 6000);
  EXPECT_EQ(o.keyword, "panda");
  EXPECT_EQ(o.matches, 3);
  // 12.5 has an exact binary form, so plain equality holds without a tolerance.
  EXPECT_EQ(o.timeoutSeconds, 12.5);
  EXPECT_EQ(o.dumpTowersFile, "t.txt");
  EXPECT_EQ(o.level, 5);
}

TEST(BotOptions, MistakesAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  // An empty value counts as a missing one. Numbers must be valid to their last character, so "3x"
  // is not taken as 3, and "inf" is refused although C++ number parsing accepts it. Ports 0 and
  // 70000 lie just outside and well outside 1 to 65535.
  const Case cases[] = {
      {{}, "--profile DIR is required"},
      {{"--matches", "2"}, "--profile DIR is required"},
      {{"--profile"}, "--profile needs a value"},
      {{"--profile", ""}, "--profile needs a value"},
      {{"--profile", "p", "--keyword", ""}, "--keyword needs a value"},
      {{"--profile", "p", "--matches", "0"}, "--matches needs a positive number"},
      {{"--profile", "p", "--matches", "two"}, "--matches needs a positive number"},
      {{"--profile", "p", "--matches", "3x"}, "--matches needs a positive number"},
      {{"--profile", "p", "--timeout", "-1"}, "--timeout needs a positive number"},
      {{"--profile", "p", "--timeout", "inf"}, "--timeout needs a positive number"},
      {{"--profile", "p", "--rooms", "localhost"}, "--rooms wants HOST:PORT"},
      {{"--profile", "p", "--rooms", ":5055"}, "--rooms wants HOST:PORT"},
      {{"--profile", "p", "--rooms", "h:0"}, "--rooms wants HOST:PORT"},
      {{"--profile", "p", "--rooms", "h:70000"}, "--rooms wants HOST:PORT"},
      {{"--profile", "p", "--level", "0"}, "--level must be a whole number from 1 (sloppy) to 5 (careful), not \"0\""},
      {{"--profile", "p", "--level", "6"}, "--level must be a whole number from 1"},
      {{"--profile", "p", "--level", "high"}, "--level must be a whole number from 1"},
      {{"--profile", "p", "--level"}, "--level needs a value"},
      {{"--profile", "p", "--mode", "rate"}, "unknown option --mode"},
      {{"--profile", "p", "--backend", "http://b:9"}, "unknown option --backend"},
      {{"--profile", "p", "extra"}, "unknown option extra"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const auto r = ParseBotOptions(c.args);
    // A refusal leaves both options and help unset, so a caller can tell it from a run and from a
    // help request.
    EXPECT_FALSE(r.options);
    EXPECT_FALSE(r.help);
    // A substring match lets a row give only the start of a long message, as the level 6 row does.
    EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
  }
}

// Help wins even after a complete, valid command line, and no options come back with it.
TEST(BotOptions, HelpWinsOverEverythingElse) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--profile", "p", "--help"}}) {
    const auto r = ParseBotOptions(args);
    EXPECT_TRUE(r.help) << ::testing::PrintToString(args);
    EXPECT_FALSE(r.options);
  }
  // The usage text has to agree with the parser, which refuses this option as unknown in the table
  // above.
  EXPECT_EQ(BotUsage().find("--backend"), std::string::npos) << "no service reads a backend address yet";
  EXPECT_NE(BotUsage().find("--level 1..5"), std::string::npos);
}

}  // namespace
}  // namespace zt::bot
