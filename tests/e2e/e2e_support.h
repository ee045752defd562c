// What the end-to-end tests share: the room server and headless players as processes, the
// match lines and tower dumps they write, and the stored values they leave behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/child_process.h"

namespace zt::e2e {

using FaultClock = std::chrono::steady_clock;

// Frame time at twice real time: the matches are quick, yet a dead link is found (by
// ENet, after 5 real seconds) well before the opponent-silence watchdog (19 frame
// seconds) would end a match on its own.
inline constexpr const char* kFaultTimeScale = "ZT_TIME_SCALE=2";

struct MatchLine {
  int number = 0;
  bool win = false;
  int score = 0;
};

// Every "match N: win|lose score S" line of a player's stdout; a failure for anything else.
inline std::vector<MatchLine> MatchLines(const std::string& out) {
  std::vector<MatchLine> lines;
  const std::regex form(R"(match (\d+): (win|lose) score (\d+))");
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, form)) lines.push_back({std::stoi(m[1]), m[2] == "win", std::stoi(m[3])});
    else ADD_FAILURE() << "unexpected output line: " << line;
  }
  return lines;
}

// The room server on `host`:`port`, waited for until it listens; `prefix` is a command
// that runs it (`ip netns exec NAME` for a network namespace).
inline std::unique_ptr<ChildProcess> StartRoomServer(const std::filesystem::path& dir, const std::string& name,
                                                     const std::string& host, uint16_t port,
                                                     std::vector<std::string> prefix = {}) {
  std::vector<std::string> args = {"rooms", "--host", host, "--port", std::to_string(port)};
  std::string binary = ZT_SERVER_BINARY;
  if (!prefix.empty()) {
    args.insert(args.begin(), binary);
    args.insert(args.begin(), prefix.begin() + 1, prefix.end());
    binary = prefix.front();
  }
  auto server = std::make_unique<ChildProcess>(binary, args, dir, name);
  const std::string listening = "listening on " + host + ":" + std::to_string(port);
  if (!server->spawned() || !server->WaitForStderr(listening, FaultClock::now() + std::chrono::seconds(5))) {
    ADD_FAILURE() << name << " did not start:\n" << server->Stderr();
    return nullptr;
  }
  return server;
}

// A bot's command line: `matches` matches against the rooms at `rooms`, towers dumped. The
// sloppiest level keeps the matches short: these runs are about the faults, not the play.
inline std::vector<std::string> BotArgs(const std::filesystem::path& profile, const std::string& rooms,
                                        const std::filesystem::path& towers, int matches, int timeoutSeconds) {
  return {"--profile", profile.string(), "--rooms", rooms, "--matches", std::to_string(matches), "--level", "1",
          "--dump-towers", towers.string(), "--timeout", std::to_string(timeoutSeconds)};
}

// Waits until `file` holds `text`; false when the deadline came first.
inline bool WaitForFileText(const std::filesystem::path& file, const std::string& text,
                            FaultClock::time_point deadline, ChildProcess* alive = nullptr) {
  for (;;) {
    if (ReadWholeFile(file).find(text) != std::string::npos) return true;
    if ((alive && alive->Poll()) || FaultClock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// How often `text` occurs in `s`.
inline size_t Occurrences(const std::string& s, const std::string& text) {
  size_t n = 0;
  for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + text.size())) ++n;
  return n;
}

// An obscured value of a profile as `ziptumble-store get` prints it.
inline std::string StoredValue(const std::filesystem::path& profile, const std::string& key,
                               const std::filesystem::path& cwd) {
  ChildProcess tool(ZT_STORE_TOOL_BINARY, {"get", "--profile", profile.string(), key}, cwd, "store-" + key);
  if (!tool.spawned() || tool.Wait(FaultClock::now() + std::chrono::seconds(10)) != 0) return "(store tool failed)";
  std::string out = tool.Stdout();
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Waits until a profile's stored `key` reads `expected` (a running game writes it a frame or
// two after what the test saw); the last value read otherwise.
inline std::string WaitForStoredValue(const std::filesystem::path& profile, const std::string& key,
                                      const std::string& expected, const std::filesystem::path& cwd,
                                      FaultClock::time_point deadline) {
  for (;;) {
    std::string value = StoredValue(profile, key, cwd);
    if (value == expected || FaultClock::now() >= deadline) return value;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace zt::e2e
