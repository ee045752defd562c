// A match the app never finished: "PlayingNow2" still 1 when the title scene starts (the
// app was killed, crashed, or left the match through the background rules). Once an animal
// was dropped, or always when the server switch "endLastScoreZeroFunc" says so, it counts
// as a loss with no animals in the mode of "lastgamemode"; otherwise it is only counted in
// "LastScore0Result".
#pragma once

#include <optional>
#include <string_view>

#include "core/config/game_mode.h"
#include "engine/runtime.h"

namespace zt::results {

// "rate", "event" and "friend"; nothing for any other text.
std::optional<core::GameModeType> GameModeFromLastGameMode(std::string_view lastGameMode);

enum class InterruptedMatch {
  None,        // "PlayingNow2" was not 1: nothing to settle
  BookedLoss,  // recorded as a loss through the mode's operation
  NotCounted,  // no animal dropped: "LastScore0Result" + 1
};

// Run once at title start. Restores QZMrxConfig's gameMode from "lastgamemode" (an unknown
// value leaves it as it is), then books the match; the obscured store is saved either way.
InterruptedMatch SettleInterruptedMatch(engine::Runtime& runtime);

}  // namespace zt::results
