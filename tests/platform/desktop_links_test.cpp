// The desktop's link adapter: only plain http(s) addresses reach the browser, and they reach
// it as one argument of an argument vector, never through a shell. The browser here is a
// script that appends each argument it receives to a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "platform/desktop_links.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::platform {
namespace {

namespace fs = std::filesystem;

TEST(DesktopLinks, OnlyPlainWebAddressesAreOpenable) {
  const std::string longest = "https://a.example/" + std::string(kLongestOpenableUrl - 18, 'x');
  const struct {
    std::string url;
    bool openable;
  } cases[] = {
      {"https://ziptumble.example/privacy", true},
      {"HTTP://A.EXAMPLE/?q=1#top", true},
      {"http://h", true},
      {longest, true},
      {longest + "x", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://files.example/", false},
      {"mailto:someone@example.com", false},
      {"https://", false},
      {"https:///no-host", false},
      {"https://?q", false},
      {" https://a.example", false},
      {"-https://a.example", false},
      {"https://a.example/with space", false},
      {"https://a.example/\nsecond", false},
      {std::string("https://a.example/\0x", 20), false},
      {"https://a.example/\x7f", false},
      {"https://a.example\\@evil.example", false},
  };
  // The row with an explicit length of 20 keeps its zero byte and the "x" behind it. Built from
  // the literal alone, the string would stop at the slash and test nothing new.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsOpenableWebAddress(c.url), c.openable);
  }
}

class DesktopLinksOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty path the script and its output would land in the working directory, so the
    // test stops here.
    ASSERT_FALSE(dir_.path().empty());
    opener_ = (dir_.path() / "browser").string();
    args_ = dir_.path() / "args";
    std::ofstream script(opener_);
    // The quoted "$@" keeps each argument whole, so an address split in two would show as two
    // lines. The line in "runs" is written last, so once it is there the arguments of that run are
    // complete.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << args_.string() << "'\n"
           << "printf 'x\\n' >> '" << (dir_.path() / "runs").string() << "'\n";
    // Closing flushes the script and ends the write access; Linux refuses to execute a file that
    // is still open for writing.
    script.close();
    chmod(opener_.c_str(), 0755);
  }
  // Waits (briefly) until the opener has run `runs` times, then reads what it got.
  std::vector<std::string> ArgumentsAfter(int runs) {
    // At most 500 waits of 10 ms, about five seconds. After that it returns what is there, and the
    // caller's comparison fails instead of hanging.
    for (int i = 0; i < 500 && Lines(dir_.path() / "runs").size() < static_cast<size_t>(runs); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Lines(args_);
  }
  // A file that does not exist yet gives no lines, so this can be called before the first run.
  static std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  zt::testing::TempDir dir_;
  std::string opener_;
  fs::path args_;
  engine::Log log_;
};

TEST_F(DesktopLinksOpen, AHostileAddressIsOneArgumentAndNoShellRunsIt) {
  // A space in the path would get the address refused, and a quote could break the quoting in the
  // script.
  ASSERT_EQ(dir_.path().string().find_first_of(" '\""), std::string::npos);
  const std::string d = dir_.path().string();
  // ${IFS} expands to whitespace in a shell, which gives touch its argument without a literal
  // space. Each part tries another shell construct, and each would leave its own file behind.
  const std::string hostile = "https://x.example/a;touch${IFS}" + d + "/p1|touch${IFS}" + d + "/p2$(touch${IFS}" + d +
                              "/p3)`touch${IFS}" + d + "/p4`&&touch${IFS}" + d + "/p5";
  ASSERT_TRUE(IsOpenableWebAddress(hostile));
  DesktopLinks links(&log_, opener_);
  links.Open(hostile);
  EXPECT_EQ(ArgumentsAfter(1), std::vector<std::string>{hostile});
  // A shell's touch could finish after the opener does, so the files get time to appear before
  // their absence counts.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (const char* made : {"p1", "p2", "p3", "p4", "p5"}) EXPECT_FALSE(fs::exists(dir_.path() / made)) << made;
}

TEST_F(DesktopLinksOpen, RefusedAddressesNeverStartTheBrowser) {
  DesktopLinks links(&log_, opener_);
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "https://a.example/two words", ""}) links.Open(refused);
  // A good address comes last to give the test a run to wait for; an earlier start would add a
  // line of its own.
  links.Open("https://ziptumble.example/privacy");
  EXPECT_EQ(ArgumentsAfter(1), std::vector<std::string>{"https://ziptumble.example/privacy"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Lines(dir_.path() / "runs").size(), 1u);
}

TEST_F(DesktopLinksOpen, AMissingOpenerIsSaidAndNothingIsStarted) {
  std::vector<std::string> lines;
  log_.SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  DesktopLinks links(&log_, (dir_.path() / "no-such-browser").string());
  // The log is checked without waiting, so the message must be written before Open returns.
  links.Open("https://ziptumble.example/");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no \""), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace zt::platform
