// The built `ziptumble` as a script meets it: --help, refused combinations with exit 2 and
// the reason, and a title screenshot without any display or service.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/child_process.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app {
namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;

// Each test runs the built game as a child process in its own temporary directory and judges it by
// exit code, output and the files it leaves. RunGame is the single way in: it starts the process,
// waits for it and packs the results into an Outcome. The code stays -2 when the process did not
// start or gave no exit code in time, so neither can be mistaken for the 0 or 2 the tests expect.
struct Outcome {
  int code = -2;
  std::string out, err;
};

Outcome RunGame(std::vector<std::string> args, const std::filesystem::path& dir, std::vector<std::string> env = {}) {
  ChildProcess game(ZT_GAME_BINARY, std::move(args), dir, "game", env);
  if (!game.spawned()) return {};
  // The 20 s limit keeps a hung game from blocking the suite. The output is read only after the
  // wait, so a finished run's text is there in full.
  const auto code = game.Wait(std::chrono::steady_clock::now() + 20s);
  return {code.value_or(-2), game.Stdout(), game.Stderr()};
}

TEST(GameExecutable, HelpPrintsTheUsageAndExitsZero) {
  zt::testing::TempDir dir;
  const Outcome r = RunGame({"--help"}, dir.path());
  EXPECT_EQ(r.code, 0);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(r.out.rfind("usage: ziptumble --profile DIR", 0), 0u) << r.out;
  EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(GameExecutable, CombinationsThatCannotRunExitTwoWithTheReason) {
  zt::testing::TempDir dir;
  const std::string profile = (dir.path() / "p").string();
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  // Each case names a profile, so a missing one cannot be the reason for the refusal, and the
  // expected text ties each failure to its own rule.
  const Case cases[] = {
      {{"--profile", profile, "--headless", "--screenshot", (dir.path() / "t.png").string()}, "cannot go with --headless"},
      {{"--profile", profile, "--autoplay"}, "need --headless"},
      {{"--profile", profile, "--backend", "ftp://127.0.0.1:8080"}, "--backend wants http://HOST[:PORT]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome r = RunGame(c.args, dir.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: ziptumble"), std::string::npos) << r.err;
  }
  // Only the first case asks for this file; a refusal must come before anything is drawn.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "t.png")) << "nothing ran";
}

TEST(GameExecutable, ScreenshotDrawsTheTitleWithoutADisplay) {
  zt::testing::TempDir dir;
  const auto file = dir.path() / "title.png";
  // No display and no room server: the picture must not need either.
  const Outcome r = RunGame({"--profile", (dir.path() / "p").string(), "--rooms", "127.0.0.1:9", "--screenshot", file.string()},
                        dir.path(), {"DISPLAY=", "SDL_VIDEODRIVER=offscreen-none"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(file, std::ios::binary);
  // Zeroed first, so a missing or short file fails the comparison below. A PNG begins with an
  // eight-byte signature whose second to fourth bytes are the letters PNG.
  char magic[8] = {};
  in.read(magic, sizeof magic);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(file), 1000u) << "a whole screen, not an empty picture";
}

TEST(GameExecutable, TheGalleryListsItsScreensAndDrawsOneWithoutAProfileOrService) {
  zt::testing::TempDir dir;
  const Outcome list = RunGame({"--screen", "list"}, dir.path());
  ASSERT_EQ(list.code, 0) << list.err;
  // The newlines on both sides demand a whole line, so a longer name that merely contains this one
  // would not do.
  EXPECT_NE(list.out.find("\ngacha_result\n"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.rfind("title_new_player\n", 0), 0u) << list.out;

  const auto file = dir.path() / "gacha.png";
  const Outcome shot = RunGame({"--screenshot", file.string(), "--screen", "gacha_result", "--device", "ipad"}, dir.path(),
                               {"DISPLAY=", "SDL_VIDEODRIVER=offscreen-none"});
  ASSERT_EQ(shot.code, 0) << shot.err;
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()) || !std::filesystem::exists(dir.path() / "p")) << "no profile was made";

  // The request is otherwise a valid form, without a profile as above, so the unknown screen name
  // is what must be refused.
  const Outcome unknown = RunGame({"--screenshot", file.string(), "--screen", "nope"}, dir.path());
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("no screen \"nope\""), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace zt::app
