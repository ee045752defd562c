// The partner service's match mode: an outside service hands the game a match identifier
// and the match controller waits a bounded time for that match to start. The values live
// for the whole run; they are kept per runtime (registered in its services) rather than in
// process-wide statics, so two runtimes in one process never share a partner match.
#pragma once

#include <string>

namespace zt::engine {
class Runtime;
}

namespace zt::core {

struct MspoConfig {
  bool isUsingMspoMode = false;      // the current match was started by the partner service
  std::string mspoConfigMatchId;     // empty: no match identifier was given
  float mspoTimerDelta = 0.0f;       // seconds spent waiting for the partner match to start
  float mspoTimerMaxDuration = 40.0f;
  bool mspoGameStarted = false;
  bool mspoGameEnded = false;

  void ResetMspoTimerReset() { mspoTimerDelta = 0.0f; }
  // Called when the wait for a partner match runs out; the partner layer hooks in here.
  void MspoTimeUpWaitingMatchStart() {}

  // The runtime's record, created with the initial values on first use.
  static MspoConfig& Of(engine::Runtime& runtime);
};

}  // namespace zt::core
