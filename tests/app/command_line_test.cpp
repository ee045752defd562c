#include <gtest/gtest.h>

#include "app/command_line.h"

namespace zt::app {
namespace {

TEST(GameCommandLine, AcceptsTheDocumentedOptions) {
  const auto r = ParseGameOptions({"--profile", "p", "--device", "ipad", "--lang", "Japanese", "--rooms", "h:1",
                                   "--headless", "--autoplay", "--mode", "friend", "--keyword", "neko", "--matches",
                                   "3"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->profileDir, "p");
  EXPECT_EQ(r.options->device, "ipad");
  EXPECT_EQ(r.options->rooms, "h:1");
  EXPECT_TRUE(r.options->headless && r.options->autoplay);
  EXPECT_EQ(r.options->mode, PlayMode::Friend);
  EXPECT_EQ(r.options->keyword, "neko");
  EXPECT_EQ(r.options->matches, 3);
}

TEST(GameCommandLine, RefusesWhatCannotRun) {
  const std::vector<std::vector<std::string>> bad = {
      {},                                                   // no profile
      {"--profile"},                                        // value missing
      {"--profile", "p", "--matches", "0"},                 // not positive
      {"--profile", "p", "--matches", "2x"},                // not a number
      {"--profile", "p", "--mode", "ranked"},               // unknown mode
      {"--profile", "p", "--headless", "--mode", "friend"}, // friend without a keyword
      {"--profile", "p", "--autoplay"},                     // autoplay needs headless
      {"--profile", "p", "--fullscreen"},                   // unknown option
  };
  for (const auto& args : bad) {
    const auto r = ParseGameOptions(args);
    EXPECT_FALSE(r.options) << ::testing::PrintToString(args);
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
}  // namespace zt::app
