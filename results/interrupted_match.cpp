/*
 * Settles a match still marked as running at startup, working from keys in the local stores. It
 * restores the game mode first, because the loss is recorded under that mode, and then either
 * hands a loss to ResultRecorder or clears the mark and raises a separate counter itself.
 */
#include "results/interrupted_match.h"

#include <string>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "results/record_arithmetic.h"
#include "results/result_recorder.h"

namespace zt::results {

namespace keys = core::keys;

std::optional<core::GameModeType> GameModeFromLastGameMode(std::string_view lastGameMode) {
  if (lastGameMode == "rate") return core::GameModeType::Rate;
  if (lastGameMode == "event") return core::GameModeType::Event;
  if (lastGameMode == "friend") return core::GameModeType::Friend;
  return std::nullopt;
}

InterruptedMatch SettleInterruptedMatch(engine::Runtime& runtime) {
  platform::Stores& stores = core::StoresOf(runtime);
  // Only exactly 1 marks a running match; with any other value the configured mode is left
  // untouched too.
  if (keys::Read(stores, keys::PlayingNow2) != 1) return InterruptedMatch::None;

  core::QZMrxConfig& config = core::QZMrxConfig::Instance(runtime);
  const std::string lastGameMode = keys::Read(stores, keys::lastgamemode);
  if (const auto mode = GameModeFromLastGameMode(lastGameMode)) config.gameMode = *mode;
  else runtime.log().Debug("results: unknown \"lastgamemode\" \"" + lastGameMode + "\"; the mode stays as it is");

  // Either condition is enough. With the switch off, a stored score of 3 books a loss and 0 does
  // not; the recorded count is 0 in both cases, not the stored 3.
  if (keys::Read(stores, keys::endLastScoreZeroFunc) || keys::Read(stores, keys::lastgamescore) != 0) {
    ResultRecorder(runtime).RecordResultOf(config.gameMode, false, 0);
    return InterruptedMatch::BookedLoss;
  }
  // The mark and the counter both change before the single Save() below.
  keys::Write(stores, keys::PlayingNow2, 0);
  keys::Write(stores, keys::LastScore0Result, WrappingAdd(keys::Read(stores, keys::LastScore0Result), 1));
  // Saved at once, so a crash right after cannot count the same match twice.
  stores.obscured->Save();
  runtime.log().Debug("results: an unfinished match with no animal dropped is not counted");
  return InterruptedMatch::NotCounted;
}

}  // namespace zt::results
