// The kind of match being entered and the season or event a record belongs to. Both are
// shared by matchmaking, the match, result recording, leaderboards and the backup.
#pragma once

namespace zt::core {

enum class GameModeType {
  Rate = 0,    // rated random match
  Friend = 1,  // keyword room, also partner-tournament rooms
  Event = 2,   // time-limited event match
};

enum class GameEventMode {
  Season7 = 0,
  Season6 = 1,
  Season5 = 2,
  Season4 = 3,
  Season3 = 4,
  Season2 = 5,
  Season1 = 6,
  PandaEvent = 7,
  OnekindEvent = 8,
  Cow2021Event = 9,
  XWEvent = 10,
  Cow2023Event = 11,
  IceEvent = 12,
  DinosaurEvent = 13,
};

}  // namespace zt::core
