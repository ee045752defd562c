// The per-frame loop and the turn machine: start completion, the first- and second-turn
// watchdogs, the waiting re-checks, the connection label, the settle-check period, the drop
// countdown, and the start of every turn.
#include <string>

#include "core/config/qz_mrx_config.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/label.h"
#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "match/animal_generator.h"
#include "match/animals/animal_templates.h"
#include "match/animal_generator_internal.h"
#include "match/game_scene_layout.h"
#include "match/matchmaking/room_check_duration.h"
#include "match/photon_manager.h"
#include "match/stage/match_stage.h"
#include "core/config/qz_common_action.h"

namespace zt::match {

namespace {
namespace keys = core::keys;
using engine::ComponentExtension::DelayMethod;
// Seconds of silence after which the waiting text shows (and from which a missing hanging
// animal shows it early).
constexpr float kSilenceNoticeAfter = 12.0f;
constexpr float kSilenceNoHangingAfter = 5.0f;
}  // namespace

void AnimalGenerator::Update() {
  const float dt = runtime().time().deltaTime;
  StartCompletionStep();
  if (FirstTurnWatchdogStep(dt)) return;
  WaitingRecheckStep(dt);
  if (isGameEnded) {
    detail::SetLabelText(turnLabel, "");
    return;
  }
  ConnectionLabelStep(dt);
  if (!isGameStarted) return;
  KireCheckStep(dt);
  if (isGameEnded) return;
  SettleCheckStep(dt);
  CountdownStep(dt);
  AiteTurnCheckStep(dt);
  if (isGameEnded) return;
  InputStep();
}

// Opponent gone: a room left with one player while the pile rests decides the match.
void AnimalGenerator::KireCheckStep(float dt) {
  kireDelta += dt;
  if (kireDelta < kireCheckInterval) return;
  kireDelta = 0.0f;
  platform::RoomService* r = room();
  if (isGameEnded || !isAnimalIsStopped() || !r || !r->InRoom() || r->PlayerCount() != 1) return;
  if (score > 1) {
    // A client that keeps leaving for the background is the one who dropped the link.
    const bool win = backGroundCount < 3 && !isBackGround_checkdelay;
    platform::Stores& s = stores();
    keys::Write(s, keys::kiregati_count, keys::Read(s, keys::kiregati_count) + 1);
    s.obscured->Save();
    runtime().log().Info("AnimalGenerator: the opponent left the room");
    GameOverAction(win, true);
  } else if (!waitingOpponentGameoverOrFixAction) {
    ReloadGameSceneAction();
  }
}

// Opponent silence: while this client waits on a resting pile, each second counts; past the
// limit the silent opponent has lost.
void AnimalGenerator::AiteTurnCheckStep(float dt) {
  checkAiteTurnCheckCallDelta += dt;
  if (checkAiteTurnCheckCallDelta < checkAiteTurnCheckCallDurattion) return;
  checkAiteTurnCheckCallDelta = 0.0f;
  const bool waiting = isAnimalIsStopped() && (!myTurn() || OwnTopAnimal() == nullptr);
  if (!waiting) {
    detail::SetLabelText(informationText, "");
    checkTopAnimalNullOnce = false;
    return;
  }
  aiteTurnDurationDelta += checkAiteTurnCheckCallDurattion;
  const bool hanging = runtime().FindWithTag(kTopAnimalTag) != nullptr;
  auto showWait = [this] {
    const int left = static_cast<int>(aiteTurnLimitDuration - aiteTurnDurationDelta);
    detail::SetLabelText(informationText,
                         core::Localized(runtime(), "しばらくお待ちください ", "Please wait a moment. ") + std::to_string(left));
  };
  if (aiteTurnDurationDelta > kSilenceNoticeAfter) {
    showWait();
    checkTopAnimalNullOnce = false;
  } else if (aiteTurnDurationDelta < kSilenceNoHangingAfter || hanging) {
    checkTopAnimalNullOnce = false;
  } else if (!checkTopAnimalNullOnce) {
    checkTopAnimalNullOnce = true;
  } else {
    showWait();
  }
  if (aiteTurnDurationDelta > aiteTurnLimitDuration) {
    runtime().log().Info("AnimalGenerator: the opponent has been silent too long");
    GameOverAction(true, true);
  }
}

void AnimalGenerator::StartCompletionStep() {
  if (isGameStartComplete || !preparedGameStartMe || !preparedGameStartOpponent) return;
  isGameStartComplete = true;
  DelayMethod(*this, detail::kFirstSettleCheckDelay, [this] { checkAnimalsIsMoving(); });
}

bool AnimalGenerator::FirstTurnWatchdogStep(float dt) {
  // A finished match never restarts: its end menu is up.
  if (isGameEnded || reloadRequested_) return false;
  if (calledStartGameAction && !firstAnimalPublished) {
    firstAnimalPublishWaitingTime += dt;
    if (firstAnimalPublishWaitingTime > maxFirstAnimalPublishwaitingtime) {
      ReloadGameSceneAction();
      return true;
    }
  } else if (isSente && score == 1) {
    firstAnimalPublishWaitingTime += dt;
    if (firstAnimalPublishWaitingTime > detail::kSecondTurnLimit && !HangingAnimal()) {
      ReloadGameSceneAction();
      return true;
    }
  }
  return false;
}

void AnimalGenerator::WaitingRecheckStep(float dt) {
  if (isGameStarted) return;
  if (MatchStage* st = stage()) st->HiyokoStep(dt);
  const auto& config = core::QZMrxConfig::Instance(runtime());
  PhotonManager* p = photon();
  if (!p) return;
  if (config.gameMode == core::GameModeType::Friend) {
    friendRoomCheckDelta += dt;
    if (friendRoomCheckDelta > friendRoomCheckDuration) {
      friendRoomCheckDelta = 0.0f;
      p->ReCheckRoom();
      reconnecting = true;
      friendRoomCheckDuration = NextFriendRoomCheckDuration(runtime().random());
    }
  } else if (config.gameMode == core::GameModeType::Rate) {
    rateModeRoomCheckDelta += dt;
    if (rateModeRoomCheckDelta > rateModeRoomCheckDuration) {
      rateModeRoomCheckDelta = 0.0f;
      p->ReConnectPhoton();
      reconnecting = true;
    }
  }
}

void AnimalGenerator::ConnectionLabelStep(float dt) {
  roomLabelDelta += dt;
  if (roomLabelDelta <= roomLabelCheckInterval) return;
  roomLabelDelta = 0.0f;
  // Once the start message is in, the turn label belongs to the turns.
  if (calledStartGameAction) return;
  platform::RoomService* r = room();
  if ((!r || !r->InRoom()) && !reconnecting) {
    detail::SetLabelText(turnLabel, detail::kConnectingText);
  } else if (r && r->InRoom() && r->PlayerCount() == 1) {
    detail::SetLabelText(turnLabel, detail::SearchingText(language()));
  }
}

void AnimalGenerator::SettleCheckStep(float dt) {
  if (!isDoCheckAnimalsIsMoving) return;
  publishDelta += dt;
  if (publishDelta <= publishCheckInterval) return;
  publishDelta = 0.0f;
  checkAnimalsIsMoving();
}

void AnimalGenerator::CountdownStep(float dt) {
  if (!doCountDown || changeButtonPressedActionNow) return;
  nowTime += dt;
  if (nowTime > maxTime) {
    detail::SetLabelText(countDownLabel, "");
    nowTime = 0.0f;
    shownCountdown_ = -1;
    if (OwnTopAnimal() && !creatingAnimal && !changeButtonPressedActionNow) ForceDropTopAnimal();
    return;
  }
  // Counts from 10 whatever the limit is, as the players know it.
  const int shown = detail::kCountdownFrom - static_cast<int>(nowTime);
  if (shown == shownCountdown_) return;
  shownCountdown_ = shown;
  detail::SetLabelText(countDownLabel, std::to_string(shown));
  if (shown == detail::kCountdownPulseAt)
    if (auto go = countDownLabel.lock()) {
      const engine::Vec2 s = go->transform().localScale();
      runtime()
          .tweens()
          .Scale(*go, s + engine::Vec2{detail::kCountdownPulseScale, detail::kCountdownPulseScale},
                 detail::kCountdownPulseSeconds)
          .SetLoops(detail::kCountdownPulseCycles * 2, engine::LoopType::Yoyo);
    }
}

void AnimalGenerator::StopCountdown() {
  nowTime = 0.0f;
  doCountDown = false;
  shownCountdown_ = -1;
  detail::SetLabelText(countDownLabel, "");
}

void AnimalGenerator::checkTurnLabel(bool turn) {
  if (isGameEnded) return;
  // 1.
  firstAnimalPublished = true;
  waitingOpponentGameoverOrFixAction = false;
  calledFixAnimalPositions = false;
  creatingAnimal = false;
  ++turnCount;
  // 2.
  ResetStrictSyncState();
  // 3.
  aiteTurnDurationDelta = 0.0f;
  detail::SetLabelText(informationText, "");
  // 4.
  detail::SetLabelText(turnLabel, turn ? detail::OwnTurnText(language()) : detail::OpponentTurnText(language()));
  if (!turn && aitePreviousAnimalVersion) detail::SetLabelText(animalNameText, "");
  // 5.
  MoveTurnControls(turn);
  // 6.
  if (turnCount == 1) detail::SetObjectActive(emoteMenuButton, true);
}

void AnimalGenerator::MoveTurnControls(bool own) {
  engine::Runtime& rt = runtime();
  const float rise = core::QZCommonAction::Instance(rt).iphonex() ? game_layout::kControlRiseNotched
                                                                   : game_layout::kControlRise;
  const float seconds = game_layout::kControlMoveSeconds;
  // Targets are absolute heights, so a repeated turn start never stacks the moves.
  if (auto go = rotateButton.lock())
    rt.tweens().MoveY(*go, rotateButtonHiddenPosition.y + (own ? rise : 0.0f), seconds);
  if (auto go = opponentTurnImages.lock())
    rt.tweens().MoveY(*go, opponentTurnImagesHiddenPosition.y + (own ? 0.0f : rise), seconds);
  if (auto go = changeButton.lock()) {
    const float target = own && animalChangeCount > 0 ? 1.0f : 0.0f;
    rt.tweens().Scale(*go, target, seconds);
  }
}

}  // namespace zt::match
