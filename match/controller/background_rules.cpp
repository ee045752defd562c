/*
 * Counts and times absences from clock values passed in and decides when they end the match; it
 * runs no timer, so the caller must report a trip's start before its end.
 */
#include "match/controller/background_rules.h"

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
  // Trips of 2000, 2000 and 1500 ms add up to 5500 and end the match at the third; a fourth trip
  // ends it however short.
  out.leaveMatch = running && (durationSum > kLongestAbsenceMs || backGroundCount >= kMostAbsences ||
                               duration > kLongestAbsenceMs);
  return out;
}

int32_t BackgroundRules::OpponentWentAway() {
  backgroundOpponent = true;
  return ++backgroundOpponentcount;
}

// If report 1 is followed by a return and report 2, the wait for 1 finds the count at 2 and yields
// false.
bool BackgroundRules::OpponentStayedAway(int32_t report, bool matchStarted, bool matchEnded) const {
  // A later report starts its own wait; this one is then no longer the deciding one.
  return matchStarted && !matchEnded && backgroundOpponent && report == backgroundOpponentcount;
}

int32_t MillisecondsOfDay(const engine::TimeZone& zone, engine::TimePoint t) {
  return zone.ToLocal(t).MillisecondOfDay();
}

}  // namespace zt::match
