// What one recorded result left in the local record, and the seam through which it is
// reported to the game backend and the platform leaderboard. Those reports are built with
// the backend adapter; until one registers a ResultReportSink in the runtime's services,
// a result is recorded locally and nothing is sent.
#pragma once

#include <string>

#include "core/config/game_mode.h"
#include "core/keys/record_keys.h"

namespace zt::results {

struct RecordedResult {
  core::GameModeType mode = core::GameModeType::Rate;
  core::keys::RecordScope scope;
  std::string eventId;  // the event's identifier for an event result, else empty
  bool win = false;
  int animalCount = 0;
  int ratingBefore = 0;  // the stored rating after the clamp
  int rating = 0;        // the new "Rating" of the scope
  int ratingMax = 0;     // "RatingMax" of the scope after the result (untouched for friend rooms)
  int rensyo = 0;
  int rensyoRecord = 0;
  int winCount = 0;
  int loseCount = 0;
  int todayWin = 0;
  int todayLose = 0;
  std::string today;     // "TodayStr" of the scope
  int totalAnimal = 0;   // the "TotalAnimal" key this result added to
};

// Receives each result after the record is written and before the obscured store is
// saved. Reports are best effort: a sink never changes the record.
class ResultReportSink {
 public:
  virtual ~ResultReportSink() = default;
  virtual void ReportResult(const RecordedResult& result) = 0;
};

}  // namespace zt::results
