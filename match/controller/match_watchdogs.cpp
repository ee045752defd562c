#include "match/controller/match_watchdogs.h"

namespace zt::match {

bool MatchWatchdogs::FirstTurnStep(float dt, const FirstTurnFacts& f) {
  // A finished match never restarts: its end menu is up.
  if (f.matchOver) return false;
  if (f.startMessageArrived && !f.firstTurnShown) {
    firstAnimalPublishWaitingTime += dt;
    return firstAnimalPublishWaitingTime > maxFirstAnimalPublishwaitingtime;
  }
  // The master dropped once and the joiner never hung its animal.
  if (f.isSente && f.score == 1) {
    firstAnimalPublishWaitingTime += dt;
    return firstAnimalPublishWaitingTime > kSecondTurnLimit && !f.hangingAnimal;
  }
  return false;
}

RoomRecheck MatchWatchdogs::RoomRecheckStep(float dt, const RoomRecheckFacts& f) {
  if (!f.searching) return RoomRecheck::None;
  if (f.mode == core::GameModeType::Friend) {
    friendRoomCheckDelta += dt;
    if (friendRoomCheckDelta <= friendRoomCheckDuration) return RoomRecheck::None;
    friendRoomCheckDelta = 0.0f;
    return RoomRecheck::ReCheckRoom;
  }
  // Event rooms are never re-checked.
  if (f.mode == core::GameModeType::Rate) {
    rateModeRoomCheckDelta += dt;
    if (rateModeRoomCheckDelta <= rateModeRoomCheckDuration) return RoomRecheck::None;
    rateModeRoomCheckDelta = 0.0f;
    return RoomRecheck::ReConnect;
  }
  return RoomRecheck::None;
}

ConnectionLabel MatchWatchdogs::ConnectionLabelStep(float dt, const ConnectionFacts& f) {
  roomLabelDelta += dt;
  if (roomLabelDelta <= roomLabelCheckInterval) return ConnectionLabel::None;
  roomLabelDelta = 0.0f;
  // Once the start message is in, the turn label belongs to the turns.
  if (f.startMessageArrived) return ConnectionLabel::None;
  if (!f.inRoom && !f.reconnecting) return ConnectionLabel::Connecting;
  if (f.inRoom && f.playerCount == 1) return ConnectionLabel::Searching;
  return ConnectionLabel::None;
}

OpponentGone MatchWatchdogs::OpponentGoneStep(float dt, const OpponentGoneFacts& f) {
  kireDelta += dt;
  if (kireDelta < kireCheckInterval) return OpponentGone::None;
  kireDelta = 0.0f;
  if (f.gameEnded || !f.pileAtRest || !f.aloneInRoom) return OpponentGone::None;
  if (f.score > 1) {
    // A client that keeps leaving for the background is the one who dropped the link.
    const bool misusedBackground = f.backGroundCount >= 3 || f.freshFromBackground;
    return misusedBackground ? OpponentGone::Loss : OpponentGone::Win;
  }
  // Too early to blame anyone: search again, unless a fall is waiting for its verdict.
  return f.verdictWait ? OpponentGone::None : OpponentGone::Restart;
}

SilenceResult MatchWatchdogs::OpponentSilenceStep(float dt, const SilenceFacts& f) {
  SilenceResult out;
  checkAiteTurnCheckCallDelta += dt;
  if (checkAiteTurnCheckCallDelta < checkAiteTurnCheckCallDurattion) return out;
  checkAiteTurnCheckCallDelta = 0.0f;
  // Waiting: the pile rests and the other player is the one who should act.
  const bool waiting = f.pileAtRest && (!f.myTurn || !f.ownHangingAnimal);
  if (!waiting) {
    out.text = SilenceResult::Text::Clear;
    checkTopAnimalNullOnce = false;
    return out;
  }
  aiteTurnDurationDelta += checkAiteTurnCheckCallDurattion;
  const auto showWait = [&] {
    out.text = SilenceResult::Text::ShowWait;
    out.secondsLeft = static_cast<int>(aiteTurnLimitDuration - aiteTurnDurationDelta);
  };
  if (aiteTurnDurationDelta > kSilenceNoticeAfter) {
    showWait();
    checkTopAnimalNullOnce = false;
  } else if (aiteTurnDurationDelta < kSilenceNoHangingAfter || f.anyHangingAnimal) {
    checkTopAnimalNullOnce = false;
  } else if (!checkTopAnimalNullOnce) {
    // No animal hangs after 5 s: one more silent check before the text shows.
    checkTopAnimalNullOnce = true;
  } else {
    showWait();
  }
  out.opponentLost = aiteTurnDurationDelta > aiteTurnLimitDuration;
  return out;
}

}  // namespace zt::match
