// What the real-window tests share: a private Xvfb display, xdotool driving it with real
// pointer and keyboard events, and the way from a point of the game's screen to the pixel
// of its letterboxed window. The fixture skips its test, with the reason, when Xvfb or
// xdotool is not installed or no display can start; scripts/install-deps installs both.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/math.h"
#include "tests/e2e/child_process.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app::xtest {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::ChildProcess;

inline std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// An X server of its own: Xvfb picks a free display and writes its number to a pipe.
class PrivateDisplay {
 public:
  PrivateDisplay(const std::string& xvfb, const std::filesystem::path& dir) {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = std::make_unique<ChildProcess>(
        xvfb, std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x1024x24", "-nolisten",
                                       "tcp"},
        dir, "xvfb");
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + 5s;
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1) break;
      number += c;
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
  }
  ~PrivateDisplay() {
    // Asked, not killed: Xvfb removes its lock file and socket on the way out.
    if (!server_) return;
    server_->Signal(SIGTERM);
    server_->Wait(Clock::now() + 3s);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Empty when no server came up.
  const std::string& name() const { return display_; }
  std::string Log() const { return server_ ? server_->Stderr() : std::string(); }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

// How often `line` occurs in `text`.
inline size_t Occurrences(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
  return n;
}

class XWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = FindOnPath("Xvfb");
    xdotool_ = FindOnPath("xdotool");
    if (xvfb_.empty() || xdotool_.empty())
      GTEST_SKIP() << "Xvfb and xdotool are needed for the real-window test (scripts/install-deps installs them)";
    display_ = std::make_unique<PrivateDisplay>(xvfb_, dir_.path());
    if (display_->name().empty()) GTEST_SKIP() << "no X server could start: " << display_->Log();
  }
  // What a game in a window on this display needs. In a sanitizer build the leak check stays
  // off: SDL's D-Bus connection and Mesa's software GL driver leak at exit, the driver
  // unloaded before a report could name it.
  std::vector<std::string> WindowEnvironment() const {
    return {"DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
  }
  // Runs xdotool on the private display; its stdout, or nothing when it failed.
  std::optional<std::string> Xdotool(std::vector<std::string> args) {
    ChildProcess tool(xdotool_, std::move(args), dir_.path(), "xdotool" + std::to_string(runs_++),
                      {"DISPLAY=" + display_->name()});
    if (!tool.spawned() || tool.Wait(Clock::now() + 5s) != 0) return std::nullopt;
    return tool.Stdout();
  }
  // The game's window, once it is mapped; empty when none came.
  std::string FindGameWindow() {
    const auto found = Xdotool({"search", "--sync", "--name", "^ziptumble$"});
    return found && !found->empty() ? found->substr(0, found->find('\n')) : std::string();
  }
  // Where a point of the game's `screen` (origin bottom left) shows in the letterboxed window.
  std::pair<std::string, std::string> WindowPixel(const std::string& window, engine::Vec2 screen, engine::Vec2 p) {
    const auto geometry = Geometry(window);
    const float w = static_cast<float>(geometry.at("WIDTH")), h = static_cast<float>(geometry.at("HEIGHT"));
    const float scale = std::min(w / screen.x, h / screen.y);
    return {std::to_string(static_cast<int>((w - screen.x * scale) / 2 + p.x * scale)),
            std::to_string(static_cast<int>((h - screen.y * scale) / 2 + (screen.y - p.y) * scale))};
  }
  bool Click(const std::string& window, engine::Vec2 screen, engine::Vec2 p) {
    const auto [x, y] = WindowPixel(window, screen, p);
    return Xdotool({"mousemove", "--window", window, x, y, "click", "1"}).has_value();
  }
  // Repeats `act` until `done` holds; each try waits for it up to `each`. For what a game
  // ignores for a while (Play in its first 0.3 s, retry in the first 0.9 s after the end).
  template <class Act>
  bool UntilSeen(ChildProcess& game, const std::string& line, size_t count, Act act, Clock::duration each,
                 Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      if (Occurrences(game.Stderr(), line) >= count) return true;
      if (!act()) return false;
      const auto until = std::min(deadline, Clock::now() + each);
      while (Clock::now() < until && Occurrences(game.Stderr(), line) < count && !game.Poll())
        std::this_thread::sleep_for(20ms);
      if (game.Poll()) return false;
    }
    return Occurrences(game.Stderr(), line) >= count;
  }
  // WIDTH, HEIGHT and the rest of `xdotool getwindowgeometry --shell`.
  std::map<std::string, int> Geometry(const std::string& window) {
    std::map<std::string, int> out;
    std::stringstream lines(Xdotool({"getwindowgeometry", "--shell", window}).value_or(""));
    for (std::string line; std::getline(lines, line);)
      if (const size_t eq = line.find('='); eq != std::string::npos) out[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return out;
  }

  zt::testing::TempDir dir_;
  std::string xvfb_, xdotool_;
  std::unique_ptr<PrivateDisplay> display_;
  int runs_ = 0;
};

}  // namespace zt::app::xtest
