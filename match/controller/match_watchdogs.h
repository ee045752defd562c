// The match's watchdogs as step functions over elapsed frame time and the facts each one
// reads: the first- and second-turn limits, the room re-checks while searching, the
// connection label, the opponent-gone check and the opponent-silence check. Each returns
// what happened; the match controller acts on it. No scene, no physics.
#pragma once

#include <cstdint>

#include "core/config/game_mode.h"

namespace zt::match {

struct FirstTurnFacts {
  bool matchOver = false;  // ended, or a restart already asked for
  bool startMessageArrived = false;
  bool firstTurnShown = false;
  bool isSente = false;
  int32_t score = 0;
  bool hangingAnimal = false;
};

struct RoomRecheckFacts {
  bool searching = false;  // a room search exists to re-run
  core::GameModeType mode = core::GameModeType::Rate;
};
enum class RoomRecheck { None, ReCheckRoom, ReConnect };

struct ConnectionFacts {
  bool startMessageArrived = false;
  bool inRoom = false;
  int playerCount = 0;
  bool reconnecting = false;
};
enum class ConnectionLabel { None, Connecting, Searching };

struct OpponentGoneFacts {
  bool gameEnded = false;
  bool pileAtRest = false;
  bool aloneInRoom = false;  // in a room that holds one player
  int32_t score = 0;
  int32_t backGroundCount = 0;
  bool freshFromBackground = false;  // came back from the background moments ago
  bool verdictWait = false;
};
enum class OpponentGone { None, Win, Loss, Restart };

struct SilenceFacts {
  bool pileAtRest = false;
  bool myTurn = false;
  bool ownHangingAnimal = false;
  bool anyHangingAnimal = false;  // own or the other's mirrored one
};
struct SilenceResult {
  enum class Text { Keep, Clear, ShowWait } text = Text::Keep;
  int secondsLeft = 0;  // with ShowWait
  bool opponentLost = false;
};

class MatchWatchdogs {
 public:
  // Seconds after the start message by which the first turn must have begun; the same
  // accumulator then measures the master's wait for the second turn.
  float maxFirstAnimalPublishwaitingtime = 10.0f;
  float firstAnimalPublishWaitingTime = 0.0f;
  static constexpr float kSecondTurnLimit = 30.0f;

  float friendRoomCheckDuration = 10.0f;
  float friendRoomCheckDelta = 0.0f;
  float rateModeRoomCheckDuration = 15.0f;
  float rateModeRoomCheckDelta = 0.0f;
  float roomLabelCheckInterval = 1.0f;
  float roomLabelDelta = 0.0f;

  float kireCheckInterval = 3.0f;
  float kireDelta = 0.0f;

  float checkAiteTurnCheckCallDurattion = 1.0f;
  float checkAiteTurnCheckCallDelta = 0.0f;
  float aiteTurnLimitDuration = 19.0f;
  float aiteTurnDurationDelta = 0.0f;
  bool checkTopAnimalNullOnce = false;
  // Silent seconds after which the waiting text shows, and from which a missing hanging
  // animal shows it one check early.
  static constexpr float kSilenceNoticeAfter = 12.0f;
  static constexpr float kSilenceNoHangingAfter = 5.0f;

  // True when the match cannot go on and matchmaking must restart.
  bool FirstTurnStep(float dt, const FirstTurnFacts& facts);
  RoomRecheck RoomRecheckStep(float dt, const RoomRecheckFacts& facts);
  ConnectionLabel ConnectionLabelStep(float dt, const ConnectionFacts& facts);
  OpponentGone OpponentGoneStep(float dt, const OpponentGoneFacts& facts);
  SilenceResult OpponentSilenceStep(float dt, const SilenceFacts& facts);

  // The opponent did something: its silence starts over.
  void OpponentHeard() { aiteTurnDurationDelta = 0.0f; }
  // The opponent changed its animal: its turn is alive, both waits start over.
  void OpponentChangedAnimal() {
    firstAnimalPublishWaitingTime = 0.0f;
    aiteTurnDurationDelta = 0.0f;
  }
  // Back from the background: the opponent may have left meanwhile, so look in the next frame.
  void CheckOpponentGoneNextFrame() { kireDelta += kireCheckInterval + 0.1f; }
};

}  // namespace zt::match
