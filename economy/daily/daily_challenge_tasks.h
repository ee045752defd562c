// The seven daily challenges: when each is done, the progress its row shows, and the coins
// it pays. Task number = row of the challenge view.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zt::economy {

// Indices of today's result list.
enum TodayResult : int {
  kTodayWins = 0,
  kTodayLosses = 1,
  kTodayLongestStreak = 2,
  kTodayCurrentStreak = 3,
  kTodayHighScore = 4,
  kTodayScoreSum = 5,
  kTodayEmoteMatches = 6,
};

inline constexpr int kChallengeListSize = 12;  // stored lists keep room for later tasks
inline constexpr int kTaskCount = 7;

struct DailyTask {
  int resultIndex;   // into today's results; -1: the rewarded videos watched today
  int goal;
  bool countShown;   // progress shows the count (capped at the goal), else "1" or "0"
  int32_t reward;    // coins
};

inline constexpr std::array<DailyTask, kTaskCount> kDailyTasks = {{
    {kTodayWins, 1, false, 5},
    {kTodayWins, 5, true, 10},
    {kTodayWins, 10, true, 10},
    {kTodayLongestStreak, 3, false, 10},
    {kTodayHighScore, 20, false, 20},
    {kTodayEmoteMatches, 3, true, 10},
    {-1, 1, false, 10},
}};

// The value a task is judged on.
inline int TaskValue(const DailyTask& task, const std::vector<int>& today, int videosToday) {
  if (task.resultIndex < 0) return videosToday;
  return task.resultIndex < static_cast<int>(today.size()) ? today[task.resultIndex] : 0;
}
inline bool TaskDone(const DailyTask& task, const std::vector<int>& today, int videosToday) {
  return TaskValue(task, today, videosToday) >= task.goal;
}
inline std::string TaskProgressText(const DailyTask& task, const std::vector<int>& today, int videosToday) {
  const int value = TaskValue(task, today, videosToday);
  if (!task.countShown) return value >= task.goal ? "1" : "0";
  return std::to_string(value >= task.goal ? task.goal : value);
}
// Coins for a row; rows beyond the seven pay what the earlier game paid for them.
inline int32_t TaskReward(int task) { return task >= 0 && task < kTaskCount ? kDailyTasks[task].reward : 10; }

}  // namespace zt::economy
