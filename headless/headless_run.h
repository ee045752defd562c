// A headless client's run: enters the game scene in the chosen mode, plays (with the
// AutoPlayer when asked), prints one line per finished match, `match N: win|lose score S`,
// starts the next match the way retry does, and stops after the asked number of matches.
// `RunHeadless` paces the frames to real time; `HeadlessSession` is the same run for a
// caller that ticks the runtime itself (tests, two clients in one process).
#pragma once

#include <cstdio>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/game_mode.h"
#include "engine/game_object.h"
#include "headless/bot_level.h"

namespace zt::engine {
class Runtime;
}
namespace zt::match {
class AnimalGenerator;
}

namespace zt::headless {

struct HeadlessOptions {
  core::GameModeType mode = core::GameModeType::Rate;
  std::string keyword;  // the friend room's keyword (mode Friend)
  int matches = 1;
  bool autoplay = true;                    // attach the AutoPlayer
  std::optional<uint64_t> autoPlayerSeed;  // empty: a fresh seed for every run
  // The AutoPlayer's level, 1 (sloppy) to 5 (careful); empty: by the opponent's rating band.
  std::optional<int> level;
  // Frame time per real time: 3 runs a match three times as fast (ZT_TIME_SCALE).
  double timeScale = 1.0;
  // Real seconds after which the run gives up and returns kExitTimedOut; empty: never.
  std::optional<double> timeoutSeconds;
  // When set, every applied position fix writes the tower to this file (ZT_DUMP_TOWERS).
  std::string dumpTowersFile;
  // Where the match lines go; empty: stdout, flushed at once.
  std::function<void(std::string_view line)> printLine;
};

inline constexpr int kExitTimedOut = 3;
inline constexpr float kHeadlessFrame = 1.0f / 60.0f;

// Reads ZT_TIME_SCALE (a number in (0, 100]), ZT_DUMP_TOWERS (a file) and ZT_TIMEOUT
// (seconds) into `options`; a bad value is reported through `complain` and left out.
void ApplyHeadlessEnvironment(HeadlessOptions& options, const std::function<void(const std::string&)>& complain);

// The tower as both clients must hold it after a fix: one "index animal x y rotation"
// group per placed animal in placement order, rounded to 1e-3, rotation in [0, 360).
std::string TowerLine(const match::AnimalGenerator& generator);

class HeadlessSession {
 public:
  HeadlessSession(engine::Runtime& runtime, HeadlessOptions options);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // Sets the mode (and the friend keyword) and loads the game scene; false when the tower
  // file cannot be written or the runtime has no game scene.
  bool Begin();
  // Call after every frame: reports a finished match, dumps the tower after a fix, and
  // enters the next match after a pause. True once the last match is reported and its
  // closing messages had time to leave.
  bool AfterFrame();

  int matchesPlayed() const { return played_; }

  // Frame seconds between a match's end and the next search, and after the last one.
  static constexpr float kPauseBetweenMatches = 2.0f;
  static constexpr float kClosingSeconds = 1.0f;

 private:
  bool EnterGameScene();
  // Retry from the end menu, or entering the game scene where retry leads elsewhere.
  void NextMatch();
  void Print(const std::string& line);
  match::AnimalGenerator* Generator() const;

  engine::Runtime& runtime_;
  HeadlessOptions options_;
  std::FILE* towers_ = nullptr;
  engine::ObjectRef generatorObject_;
  bool reported_ = false;
  int fixesSeen_ = 0;
  int played_ = 0;
  float reloadIn_ = -1.0f;   // frame seconds until the game scene loads again; < 0: none
  float closingLeft_ = -1.0f;  // frame seconds until the run is over; < 0: still playing
  bool done_ = false;
};

// Runs the session at kHeadlessFrame per frame, paced to real time by the time scale.
// 0 after the asked matches, kExitTimedOut after the timeout, 1 when it cannot start.
int RunHeadless(engine::Runtime& runtime, const HeadlessOptions& options);

}  // namespace zt::headless
