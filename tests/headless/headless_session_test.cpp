// The headless run on two in-process clients: match lines, the next match by reloading the
// game scene, the tower file after every fix, the way back from the title, and the
// environment that tunes a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "core/device_runtime.h"
#include "headless/headless_run.h"
#include "match/game_scene_names.h"
#include "platform/room_service.h"
#include "tests/headless/auto_player_pair.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::headless::testing {
namespace {

namespace names = match::scene_names;

// One parsed result line. ParseLines fills it by position, so the field order has to follow the
// capture groups of its pattern.
struct MatchLine {
  int number = 0;
  bool win = false;
  int score = 0;
};

std::vector<MatchLine> ParseLines(const std::vector<std::string>& lines) {
  // regex_match needs the whole line to fit, so extra text at either end is an error. "match 2:
  // lose score 7" becomes {2, false, 7}.
  const std::regex form(R"(match (\d+): (win|lose) score (\d+))");
  std::vector<MatchLine> out;
  for (const std::string& line : lines) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(line, m, form)) << "not a match line: " << line;
    // Four entries are the whole match plus three groups. A line that did not fit leaves m empty;
    // it has already failed the test above and is dropped here rather than passed to stoi.
    if (m.size() == 4) out.push_back({std::stoi(m[1]), m[2] == "win", std::stoi(m[3])});
  }
  return out;
}

// A file that cannot be opened reads as no lines.
std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Two headless sessions over the harness's clients; A searches first and makes the room.
class TwoSessions {
 public:
  TwoSessions(int matches, const std::filesystem::path& dir) {
    for (int i = 0; i < 2; ++i) {
      HeadlessOptions o;
      o.matches = matches;
      // Seeds 40 and 41, so the two players do not run on the same one.
      o.autoPlayerSeed = 40 + i;
      o.dumpTowersFile = (dir / (i == 0 ? "a.txt" : "b.txt")).string();
      // Captures this, so the object has to stay where it was built while the sessions can still
      // print.
      o.printLine = [this, i](std::string_view line) { lines[i].emplace_back(line); };
      sessions[i] = std::make_unique<HeadlessSession>(h.rt(i), o);
      // The title scene is registered with an empty setup: it can be loaded but does nothing
      // itself, so a return to the game has to come from the session.
      h.rt(i).RegisterScene(std::string(names::kTitleScene), [](engine::Runtime&) {});
    }
    // A session gets its frame call only once its Begin has succeeded, which lets the tests start
    // the second client later. done holds the answer of the latest frame.
    h.AfterEveryTick([this] {
      for (int i = 0; i < 2; ++i)
        if (begun[i]) done[i] = sessions[i]->AfterFrame();
    });
  }

  // Being in a room is not enough: the game scene has to be active as well. A runtime without a
  // room service counts as not in a room.
  bool InRoom(int i) {
    platform::RoomService* r = h.rt(i).services().Get<platform::RoomService>();
    return r && r->InRoom() && h.rt(i).activeScene().name() == names::kGameScene;
  }
  // Stores the result as well as returning it, so a session that failed to begin stays out of the
  // tick hook.
  bool Begin(int i) { return begun[i] = sessions[i]->Begin(); }

  // Declared before the sessions and so destroyed after them, since they are built on its
  // runtimes.
  TwoClientHarness h;
  std::unique_ptr<HeadlessSession> sessions[2];
  std::vector<std::string> lines[2];
  bool begun[2] = {false, false};
  bool done[2] = {false, false};
};

TEST(HeadlessSession, PlaysTheAskedMatchesAndBothClientsAgreeOnEveryTower) {
  zt::testing::TempDir dir;
  TwoSessions s(2, dir.path());
  ASSERT_TRUE(s.Begin(0));
  ASSERT_TRUE(s.h.RunUntil([&] { return s.InRoom(0); }, 5.0));
  ASSERT_TRUE(s.Begin(1));
  ASSERT_TRUE(s.h.RunUntil([&] { return s.done[0] && s.done[1]; }, 1800.0));

  const auto a = ParseLines(s.lines[0]);
  const auto b = ParseLines(s.lines[1]);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(a[k].number, static_cast<int>(k) + 1);
    EXPECT_EQ(b[k].number, static_cast<int>(k) + 1);
    EXPECT_NE(a[k].win, b[k].win);
    EXPECT_EQ(a[k].score, b[k].score);
  }
  // Every fix of both matches, in order; the second match is a new scene whose tower starts
  // empty again.
  const std::vector<std::string> towers = Lines(dir.path() / "a.txt");
  EXPECT_EQ(towers, Lines(dir.path() / "b.txt"));
  // Reduces the file to match numbers, anything not starting with "match 2 " counting as 1.
  // 1,1,2,2 is sorted; 1,2,1 would mean a line of the first match was written after the second
  // began.
  std::vector<int> matchOfLine;
  for (const std::string& line : towers) matchOfLine.push_back(line.rfind("match 2 ", 0) == 0 ? 2 : 1);
  EXPECT_TRUE(std::is_sorted(matchOfLine.begin(), matchOfLine.end()));
  // One fix after every placement but the one that fell; each match counts its own.
  for (int k = 1; k <= 2; ++k) {
    const std::string prefix = "match " + std::to_string(k) + " fix ";
    const auto fixes = std::count_if(towers.begin(), towers.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    // The score includes the placement that fell, so a score of 7 goes with six fix lines.
    EXPECT_EQ(fixes, a[static_cast<size_t>(k - 1)].score - 1) << "match " << k;
    // With a score of 1 the very first animal fell, and there is no first fix to look for.
    if (fixes > 0) {
      // The colon after the 1 keeps fixes 10 and up from being counted as the first.
      EXPECT_EQ(std::count_if(towers.begin(), towers.end(), [&](const std::string& l) { return l.rfind(prefix + "1: 0 ", 0) == 0; }), 1)
          << "the tower of match " << k << " did not start from its first animal";
    }
  }
}

TEST(HeadlessSession, AClientSentToTheTitleSearchesAgain) {
  zt::testing::TempDir dir;
  TwoSessions s(1, dir.path());
  ASSERT_TRUE(s.Begin(0));
  ASSERT_TRUE(s.h.RunUntil([&] { return s.InRoom(0); }, 5.0));
  // As a lost room service does: the game scene gives way to the title.
  s.h.rt(0).LoadScene(names::kTitleScene);
  // Waits until the title is really active. While the old game scene is still there, InRoom could
  // hold and the next wait would pass at once.
  ASSERT_TRUE(s.h.RunUntil([&] { return s.h.rt(0).activeScene().name() == names::kTitleScene; }, 1.0));
  // The limit is built from the session's own pause, so changing that constant does not break the
  // wait.
  ASSERT_TRUE(s.h.RunUntil([&] { return s.InRoom(0); }, HeadlessSession::kPauseBetweenMatches + 5.0));
  ASSERT_TRUE(s.Begin(1));
  ASSERT_TRUE(s.h.RunUntil([&] { return s.done[0] && s.done[1]; }, 900.0));
  // One line for one asked match: the abandoned room is not reported as a match.
  EXPECT_EQ(ParseLines(s.lines[0]).size(), 1u);
  EXPECT_EQ(ParseLines(s.lines[1]).size(), 1u);
}

TEST(HeadlessSession, ARunThatCannotStartSaysWhyAndReturnsOne) {
  {
    SCOPED_TRACE("tower file in a missing folder");
    TwoClientHarness h;
    HeadlessOptions o;
    o.dumpTowersFile = "/nonexistent-dir/towers.txt";
    // Capturing starts before Begin, because the complaint is logged during that call.
    engine::LogCapture log(h.rt(0).log());
    EXPECT_FALSE(HeadlessSession(h.rt(0), o).Begin());
    EXPECT_TRUE(log.Contains("cannot write the tower file"));
    // The same options through the outer entry point: the refused start becomes the return value
    // 1.
    EXPECT_EQ(RunHeadless(h.rt(0), o), 1);
  }
  {
    SCOPED_TRACE("a friend keyword longer than the room service takes");
    TwoClientHarness h;
    HeadlessOptions o;
    o.mode = core::GameModeType::Friend;
    std::string keyword;
    for (int i = 0; i < 36; ++i) keyword += "あ";  // 108 bytes; the bucket leaves room for 106
    o.keyword = keyword;
    engine::LogCapture log(h.rt(0).log());
    EXPECT_FALSE(HeadlessSession(h.rt(0), o).Begin());
    EXPECT_TRUE(log.Contains("cannot name a friend room"));
    // The character takes three bytes in UTF-8, so this drops exactly one and leaves 105 bytes,
    // within the 106. Another offset could cut a character in half.
    o.keyword = keyword.substr(3);  // 35 fit
    EXPECT_TRUE(HeadlessSession(h.rt(0), o).Begin());
  }
  {
    SCOPED_TRACE("a device without the match set up");
    core::DeviceRuntimeOptions device;
    device.inMemoryStores = true;
    auto rt = core::CreateDeviceRuntime(device);
    rt->log().SetSink({});
    engine::LogCapture log(rt->log());
    // Default options, so the failure comes from the device and not from a bad setting.
    EXPECT_EQ(RunHeadless(*rt, {}), 1);
    EXPECT_TRUE(log.Contains("GameScene"));
  }
}

// ---- environment ----------------------------------------------------------------------

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  // Unsets the variable so that one case's value does not reach the next.
  ~ScopedEnv() { unsetenv(name_); }

 private:
  // Keeps the pointer, not a copy: the name has to outlive this object, as the string literals in
  // the table do.
  const char* name_;
};

TEST(HeadlessEnvironment, ReadsTheRunsTuningAndRejectsBadValues) {
  struct Case {
    const char* name;
    const char* value;
    bool accepted;
  };
  // "4x" is here because a plain stod would read it as 4; the value has to be a number to its end.
  // "0" and "1000" are numbers but out of range.
  const Case cases[] = {
      {"ZT_TIME_SCALE", "4", true},     {"ZT_TIME_SCALE", "0.5", true},  {"ZT_TIME_SCALE", "0", false},
      {"ZT_TIME_SCALE", "fast", false}, {"ZT_TIME_SCALE", "4x", false},  {"ZT_TIME_SCALE", "1000", false},
      {"ZT_TIMEOUT", "45", true},       {"ZT_TIMEOUT", "-3", false},     {"ZT_TIMEOUT", "", false},
      {"ZT_DUMP_TOWERS", "t.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    ScopedEnv env(c.name, c.value);
    HeadlessOptions o;
    std::vector<std::string> complaints;
    ApplyHeadlessEnvironment(o, [&](const std::string& why) { complaints.push_back(why); });
    EXPECT_EQ(complaints.empty(), c.accepted);
    const std::string name = c.name;
    if (name == "ZT_TIME_SCALE") {
      // A refused scale leaves the default of 1. stod runs only for accepted values; on "fast" it
      // would throw.
      EXPECT_EQ(o.timeScale, c.accepted ? std::stod(c.value) : 1.0);
    } else if (name == "ZT_TIMEOUT") {
      EXPECT_EQ(o.timeoutSeconds.has_value(), c.accepted);
    } else {
      EXPECT_EQ(o.dumpTowersFile, c.value);
    }
  }
}

}  // namespace
}  // namespace zt::headless::testing
