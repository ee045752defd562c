// Writes the result of a match into the player's local record of the mode played: counts,
// today's counts, the signed and the best streak, the rating and the best rating, the
// animals dropped, and clears "PlayingNow2". The game scene director owns the three
// operations; the match controller calls them at game over and the title scene for a match
// the app never finished (results/interrupted_match.h).
#pragma once

#include <cstdint>

#include "core/config/game_mode.h"
#include "engine/runtime.h"
#include "results/recorded_result.h"

namespace zt::results {

class ResultRecorder {
 public:
  // The runtime of the device: its stores, wall clock and time zone, QZMrxConfig for the
  // event identifier, and the ResultReportSink when one is registered.
  explicit ResultRecorder(engine::Runtime& runtime) : runtime_(runtime) {}

  // Scope "_Season7"; `animalCount` is the match's score.
  RecordedResult recordResultSeason7(bool win, int32_t animalCount);
  // Scope "room" + the obscured "roomname".
  RecordedResult recordResultFriend(bool win, int32_t animalCount);
  // Scope "event" + QZMrxConfig's eventID.
  RecordedResult recordResultEventMode(bool win, int32_t animalCount);

  // The operation of a mode: event and friend matches their own, everything else rated.
  RecordedResult RecordResultOf(core::GameModeType mode, bool win, int32_t animalCount);

 private:
  engine::Runtime& runtime_;
};

}  // namespace zt::results
