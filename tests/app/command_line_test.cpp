// The game's command line: what scripts pass, --help, and every combination that cannot
// run refused with its reason instead of a game that quietly does something else.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace zt::app {
namespace {

// The first command line has to combine these options to be accepted at all: the mode, keyword and
// match count need --headless, the keyword also needs friend mode, and the level needs --autoplay.
// Each ASSERT_TRUE stops the test before an empty result is dereferenced and prints the parser's
// own reason.
TEST(GameCommandLine, AcceptsTheDocumentedOptions) {
  const auto r = ParseGameOptions({"--profile", "p", "--device", "ipad", "--lang", "Japanese", "--rooms", "h:1",
                                   "--headless", "--autoplay", "--mode", "friend", "--keyword", "neko", "--matches",
                                   "3", "--level", "5"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->level, 5);
  EXPECT_EQ(r.options->profileDir, "p");
  EXPECT_EQ(r.options->device, "ipad");
  EXPECT_EQ(r.options->lang, "Japanese");
  EXPECT_EQ(r.options->rooms, "h:1");
  EXPECT_TRUE(r.options->headless && r.options->autoplay);
  EXPECT_EQ(r.options->mode, PlayMode::Friend);
  EXPECT_EQ(r.options->keyword, "neko");
  EXPECT_EQ(r.options->matches, 3);

  // One entry carries a port and the other does not. Both must come back as written and in the
  // order given, with no default port added to the text.
  const auto time = ParseGameOptions({"--profile", "p", "--time", "127.0.0.1:1124,time.example"});
  ASSERT_TRUE(time.options) << time.error;
  EXPECT_EQ(time.options->timeServers, (std::vector<std::string>{"127.0.0.1:1124", "time.example"}));
  // Looks at the first result, `r`, because that command line had no --time.
  EXPECT_TRUE(r.options->timeServers.empty()) << "without --time the build's servers are asked";

  // Plain http appears only with the loopback address here; the same scheme for the host `b` is
  // among the refusals below.
  const auto services = ParseGameOptions({"--profile", "p", "--backend", "https://10.0.0.2:9080", "--files",
                                           "https://files.example", "--reports", "http://127.0.0.1:1"});
  ASSERT_TRUE(services.options) << services.error;
  EXPECT_EQ(services.options->backend, "https://10.0.0.2:9080");
  EXPECT_EQ(services.options->files, "https://files.example");
  EXPECT_EQ(services.options->reports, "http://127.0.0.1:1");
  // A screenshot run is not a headless one: the parser must leave that flag unset, since the two
  // options exclude each other.
  const auto shot = ParseGameOptions({"--profile", "p", "--screenshot", "title.png"});
  ASSERT_TRUE(shot.options) << shot.error;
  EXPECT_EQ(shot.options->screenshot, "title.png");
  EXPECT_FALSE(shot.options->headless);
  EXPECT_TRUE(shot.options->device.empty()) << "without --device the profile's own device file decides";
}

// --screen together with --screenshot lifts the demand for --profile, which the other runs
// accepted in these tests all carry.
TEST(GameCommandLine, AGalleryScreenNeedsNoProfile) {
  const auto shot = ParseGameOptions({"--screenshot", "g.png", "--screen", "gacha", "--device", "ipad", "--lang", "Japanese"});
  ASSERT_TRUE(shot.options) << shot.error;
  EXPECT_EQ(shot.options->screen, "gacha");
  EXPECT_EQ(shot.options->screenshot, "g.png");
  // `list` needs neither a profile nor a picture file, and comes back as kListScreens so that
  // callers can tell it from a screen's name.
  const auto list = ParseGameOptions({"--screen", "list"});
  ASSERT_TRUE(list.options) << list.error;
  EXPECT_EQ(list.options->screen, kListScreens);
  EXPECT_NE(GameUsage().find("--screen NAME"), std::string::npos);
}

// The percent-encoded room name must come through undecoded: the parser hands the link on byte for
// byte. It is accepted here because the run has a profile and neither --headless nor --screenshot.
TEST(GameCommandLine, OpenUrlTakesTheLinkForTheWindow) {
  const auto r = ParseGameOptions({"--profile", "p", "--open-url", "https://ziptumble.example/room/%E3%81%82"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->openUrl, "https://ziptumble.example/room/%E3%81%82");
  EXPECT_NE(GameUsage().find("--open-url URL"), std::string::npos);
}

// In the last two lists --help comes at the end, so the parser may not settle on a result before
// it has seen every argument. The final one would otherwise be refused twice over, for its missing
// profile and for joining --headless with --screenshot. Help also leaves `options` empty, so a
// caller cannot start a game from it.
TEST(GameCommandLine, HelpWinsOverEverythingElse) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--profile", "p", "--help"},
                                                                 {"--headless", "--screenshot", "x", "--help"}}) {
    const auto r = ParseGameOptions(args);
    EXPECT_TRUE(r.help) << ::testing::PrintToString(args);
    EXPECT_FALSE(r.options);
  }
  EXPECT_NE(GameUsage().find("--screenshot FILE"), std::string::npos);
  EXPECT_NE(GameUsage().find("[--backend URL] [--files URL] [--reports URL]"), std::string::npos);
}

TEST(GameCommandLine, RefusesWhatCannotRunWithTheReason) {
  // `why` is a part of the expected message, not all of it, so the wording around it may change
  // without breaking the row.
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  // Rows sit at the edges of each rule: port 0 and port 65536 lie just outside 1 to 65535, four
  // time servers exceed the limit of three, `a,,b` hides an empty entry, and `2x` starts like a
  // number but does not end as one. A last option without a value and an empty value give the same
  // message. Where two options clash, --headless and --screenshot are tried in both orders. Each
  // row should break the one rule it names, or the parser may report another reason first.
  const Case cases[] = {
      {{}, "--profile DIR is required"},
      {{"--profile"}, "--profile needs a value"},
      {{"--profile", ""}, "--profile needs a value"},
      {{"--profile", "p", "--headless", "--matches", "0"}, "--matches needs a positive number"},
      {{"--profile", "p", "--headless", "--matches", "2x"}, "--matches needs a positive number"},
      {{"--profile", "p", "--mode", "ranked"}, "--mode must be rate, friend or event"},
      {{"--profile", "p", "--device", "phone"}, "--device must be"},
      {{"--profile", "p", "--lang", "Klingon"}, "--lang must be"},
      {{"--profile", "p", "--rooms", "localhost"}, "--rooms wants HOST:PORT"},
      {{"--profile", "p", "--time", "h:0"}, "--time wants one to three HOST[:PORT]"},
      {{"--profile", "p", "--time", "a,b,c,d"}, "--time wants one to three HOST[:PORT]"},
      {{"--profile", "p", "--time", "a,,b"}, "--time wants one to three HOST[:PORT]"},
      {{"--profile", "p", "--backend", "http://b:1"}, "--backend: refused plain http to b"},
      {{"--profile", "p", "--backend", "ftp://b:1"}, "--backend wants http://HOST[:PORT]"},
      {{"--profile", "p", "--backend", "http://b:1/v1"}, "--backend wants http://HOST[:PORT]"},
      {{"--profile", "p", "--files", "http://:8082"}, "--files wants http://HOST[:PORT]"},
      {{"--profile", "p", "--reports", "http://h:0"}, "--reports wants http://HOST[:PORT]"},
      {{"--profile", "p", "--reports", "http://h:65536"}, "--reports wants http://HOST[:PORT]"},
      {{"--profile", "p", "--backend", "127.0.0.1:8080"}, "--backend wants http://HOST[:PORT]"},
      {{"--profile", "p", "--backend"}, "--backend needs a value"},
      {{"--profile", "p", "--fullscreen"}, "unknown option --fullscreen"},
      {{"--profile", "p", "--headless", "--mode", "friend"}, "--mode friend needs --keyword"},
      {{"--profile", "p", "--headless", "--keyword", "neko"}, "--keyword needs --mode friend"},
      {{"--profile", "p", "--headless", "--screenshot", "t.png"}, "cannot go with --headless"},
      {{"--profile", "p", "--screenshot", "t.png", "--headless"}, "cannot go with --headless"},
      // In the window the title chooses the match; these would be silently ignored there.
      {{"--profile", "p", "--autoplay"}, "need --headless"},
      {{"--profile", "p", "--mode", "event"}, "need --headless"},
      {{"--profile", "p", "--matches", "2"}, "need --headless"},
      {{"--profile", "p", "--headless", "--level", "2"}, "--level sets the automatic player"},
      {{"--profile", "p", "--headless", "--autoplay", "--level", "0"}, "--level must be a whole number from 1"},
      {{"--profile", "p", "--screenshot", "t.png", "--mode", "friend", "--keyword", "k"}, "need --headless"},
      {{"--profile", "p", "--headless", "--open-url", "ziptumble://room/a"}, "--open-url hands a link"},
      {{"--profile", "p", "--screenshot", "t.png", "--open-url", "ziptumble://room/a"}, "--open-url hands a link"},
      {{"--profile", "p", "--open-url", "ziptumble://room/a\nb"}, "without control characters"},
      {{"--profile", "p", "--open-url", std::string(5000, 'a')}, "at most 4096 bytes"},
      {{"--open-url", "ziptumble://room/a"}, "--profile DIR is required"},
      {{"--screen", "gacha"}, "--screen NAME needs --screenshot FILE"},
      {{"--screen", "list", "--screenshot", "t.png"}, "it draws none"},
      {{"--screen", "gacha", "--screenshot", "t.png", "--headless"}, "cannot go with --headless or --open-url"},
      {{"--screen"}, "--screen needs a value"},
  };
  for (const Case& c : cases) {
    // The rows share the same expectation lines, so a failure is told apart only by the arguments
    // traced here.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto r = ParseGameOptions(c.args);
    EXPECT_FALSE(r.options);
    // A refusal is an outcome of its own: neither options to run nor a request for help, but an
    // error text.
    EXPECT_FALSE(r.help);
    EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace zt::app
