// What a recorded result sends beyond the device: per-user data and statistics to the game
// backend, and on iPhone/iPad four scores to the platform leaderboard. A friend-room result
// sends nothing. Registered as the runtime's ResultReportSink by RegisterResultReports.
#pragma once

#include <functional>

#include "results/recorded_result.h"

namespace zt::engine {
class Runtime;
}

namespace zt::backend {

// Seconds between a rated result and its platform scores.
inline constexpr float kRankingScoresDelaySeconds = 0.1f;

class ResultReports final : public results::ResultReportSink {
 public:
  explicit ResultReports(engine::Runtime& runtime);
  void ReportResult(const results::RecordedResult& result) override;

  // Whether a rated result also writes its per-user data: one time in three.
  std::function<bool()> oneInThree;

 private:
  void ReportRated(const results::RecordedResult& result);
  void ReportEvent(const results::RecordedResult& result);
  // "winsperday2", "winstotal", "winningstreak2" and "rating2", a moment later.
  void SendRankingScores(int todaywin, int totalwin, int rensyo, int rating);

  engine::Runtime& runtime_;
};

// Makes the runtime's results reach the backend and the platform leaderboard.
void RegisterResultReports(engine::Runtime& runtime);

}  // namespace zt::backend
