#include "match/controller/background_rules.h"

#include <chrono>
#include <ctime>

namespace zt::match {

bool BackgroundRules::WentToBackground(int32_t nowMs, bool matchStarted, bool matchEnded) {
  starttime = nowMs;
  isBackGround_checkdelay = true;
  if (!matchStarted) return false;
  ++backGroundCount;
  return !matchEnded;
}

BackgroundRules::Return BackgroundRules::CameBack(int32_t nowMs, bool matchStarted, bool matchEnded) {
  const bool running = matchStarted && !matchEnded;
  now = nowMs;
  duration = now - starttime;
  if (matchStarted) durationSum += duration;
  Return out;
  out.tellOpponent = running;
  out.leaveMatch = running && (durationSum > kLongestAbsenceMs || backGroundCount >= kMostAbsences ||
                               duration > kLongestAbsenceMs);
  return out;
}

int32_t BackgroundRules::OpponentWentAway() {
  backgroundOpponent = true;
  return ++backgroundOpponentcount;
}

bool BackgroundRules::OpponentStayedAway(int32_t report, bool matchStarted, bool matchEnded) const {
  // A later report starts its own wait; this one is then no longer the deciding one.
  return matchStarted && !matchEnded && backgroundOpponent && report == backgroundOpponentcount;
}

int32_t MillisecondsOfDay(engine::TimePoint t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  return local.tm_hour * 3600000 + local.tm_min * 60000 + local.tm_sec * 1000 + static_cast<int32_t>(ms);
}

}  // namespace zt::match
