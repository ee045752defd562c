// The rules for leaving the app during a match: this client's trips to the background (too
// long in all, or too many, and the match is left for the title), the short window after a
// return in which a lost opponent counts against this client, and the opponent's reported
// absences, which win the match for this client after 10 s. No scene: the controller sends
// the reports, runs the waits and leaves.
#pragma once

#include <cstdint>

#include "engine/local_time.h"
#include "engine/time.h"

namespace zt::match {

class BackgroundRules {
 public:
  int32_t backGroundCount = 0;  // trips to the background during play
  // Milliseconds of the local day: when the last trip began, when it ended, its length, and
  // the total time away during play.
  int32_t starttime = 0, now = 0, duration = 0, durationSum = 0;
  bool isBackGround_checkdelay = false;  // away, or back for less than kFreshReturnSeconds
  bool backgroundOpponent = false;
  int32_t backgroundOpponentcount = 0;  // the opponent's reported trips

  static constexpr float kFreshReturnSeconds = 2.0f;
  static constexpr float kOpponentAwayWait = 10.0f;
  static constexpr int32_t kLongestAbsenceMs = 5000;
  static constexpr int32_t kMostAbsences = 4;

  // This app went to the background at `nowMs`; true when the opponent must be told.
  bool WentToBackground(int32_t nowMs, bool matchStarted, bool matchEnded);

  struct Return {
    bool tellOpponent = false;
    bool leaveMatch = false;  // away too long or too often: the match is left unrecorded
  };
  Return CameBack(int32_t nowMs, bool matchStarted, bool matchEnded);
  void FreshReturnOver() { isBackGround_checkdelay = false; }

  // The opponent reported going away; the number of this report, for the wait's end.
  int32_t OpponentWentAway();
  void OpponentCameBack() { backgroundOpponent = false; }
  // At the end of the wait for `report`: true when the opponent has stayed away and lost.
  bool OpponentStayedAway(int32_t report, bool matchStarted, bool matchEnded) const;
};

// Milliseconds since midnight in the device's zone, as the background rules measure an absence.
int32_t MillisecondsOfDay(const engine::TimeZone& zone, engine::TimePoint t);

}  // namespace zt::match
