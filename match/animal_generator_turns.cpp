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
}  // namespace

// Runs the steps in a fixed order. A reload asked for by the first-turn watchdog ends the frame at
// once, and the waiting re-checks come before the test for an ended match. The ended flag is read
// again after the gone check and the silence check, because both can call GameOverAction and no
// later step should then act in that frame.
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
  OpponentGoneCheckStep(dt);
  if (isGameEnded) return;
  SettleCheckStep(dt);
  CountdownStep(dt);
  OpponentSilenceCheckStep(dt);
  if (isGameEnded) return;
  InputStep();
}

// Gathers the facts, lets the watchdog judge them and acts on the verdict: a restart reloads the
// scene, while any other verdict except None ends the match.
void AnimalGenerator::OpponentGoneCheckStep(float dt) {
  platform::RoomService* r = room();
  OpponentGoneFacts facts;
  facts.gameEnded = isGameEnded;
  facts.pileAtRest = isAnimalIsStopped();
  // A missing room service, or a client that is itself outside the room, gives false here, so
  // losing our own connection does not look like the opponent leaving.
  facts.aloneInRoom = r && r->InRoom() && r->PlayerCount() == 1;
  facts.score = score;
  facts.backGroundCount = background_.backGroundCount;
  facts.freshFromBackground = background_.isBackGround_checkdelay;
  facts.verdictWait = waitingOpponentGameoverOrFixAction;
  const OpponentGone gone = watchdogs_.OpponentGoneStep(dt, facts);
  if (gone == OpponentGone::Restart) {
    ReloadGameSceneAction();
  } else if (gone != OpponentGone::None) {
    platform::Stores& s = stores();
    // Counted and saved before GameOverAction, and only when the match ends; a restart leaves the
    // count alone.
    keys::Write(s, keys::kiregati_count, keys::Read(s, keys::kiregati_count) + 1);
    s.obscured->Save();
    runtime().log().Info("AnimalGenerator: the opponent left the room");
    GameOverAction(gone == OpponentGone::Win, true);
  }
}

void AnimalGenerator::OpponentSilenceCheckStep(float dt) {
  SilenceFacts facts;
  facts.pileAtRest = isAnimalIsStopped();
  facts.myTurn = myTurn();
  // Own and any hanging animal are passed separately, so the watchdog can tell an animal of ours
  // from one that belongs to the other side.
  facts.ownHangingAnimal = OwnTopAnimal() != nullptr;
  facts.anyHangingAnimal = runtime().FindWithTag(kTopAnimalTag) != nullptr;
  const SilenceResult silence = watchdogs_.OpponentSilenceStep(dt, facts);
  if (silence.text == SilenceResult::Text::Clear) detail::SetLabelText(informationText, "");
  if (silence.text == SilenceResult::Text::ShowWait)
    detail::SetLabelText(informationText, core::Localized(runtime(), "しばらくお待ちください ", "Please wait a moment. ") +
                                              std::to_string(silence.secondsLeft));
  // The first argument is true, the same value a Win verdict passes in OpponentGoneCheckStep.
  if (silence.opponentLost) {
    runtime().log().Info("AnimalGenerator: the opponent has been silent too long");
    GameOverAction(true, true);
  }
}

void AnimalGenerator::StartCompletionStep() {
  if (isGameStartComplete || !preparedGameStartMe || !preparedGameStartOpponent) return;
  // Set before the delayed call is queued, so the per-frame calls queue the first settle check
  // once, after both sides have reported ready.
  isGameStartComplete = true;
  DelayMethod(*this, detail::kFirstSettleCheckDelay, [this] { checkAnimalsIsMoving(); });
}

bool AnimalGenerator::FirstTurnWatchdogStep(float dt) {
  FirstTurnFacts facts;
  // A requested reload counts as over too, since frames can still run between the request and the
  // reload.
  facts.matchOver = isGameEnded || reloadRequested_;
  facts.startMessageArrived = calledStartGameAction;
  facts.firstTurnShown = firstAnimalPublished;
  facts.isSente = isSente;
  facts.score = score;
  facts.hangingAnimal = HangingAnimal() != nullptr;
  if (!watchdogs_.FirstTurnStep(dt, facts)) return false;
  ReloadGameSceneAction();
  return true;
}

void AnimalGenerator::WaitingRecheckStep(float dt) {
  if (isGameStarted) return;
  if (MatchStage* st = stage()) st->HiyokoStep(dt);
  PhotonManager* p = photon();
  const RoomRecheck recheck =
      watchdogs_.RoomRecheckStep(dt, {p != nullptr, core::QZMrxConfig::Instance(runtime()).gameMode});
  // Both branches use p without a test. They rely on the watchdog, which was told whether p
  // exists, asking for nothing when it is null.
  if (recheck == RoomRecheck::ReCheckRoom) {
    p->ReCheckRoom();
    reconnecting = true;
    // Draws a new random wait for the next friend room re-check.
    watchdogs_.friendRoomCheckDuration = NextFriendRoomCheckDuration(runtime().random());
  } else if (recheck == RoomRecheck::ReConnect) {
    p->ReConnectPhoton();
    reconnecting = true;
  }
}

void AnimalGenerator::ConnectionLabelStep(float dt) {
  platform::RoomService* r = room();
  ConnectionFacts facts;
  facts.startMessageArrived = calledStartGameAction;
  facts.inRoom = r && r->InRoom();
  // Without a room service the count is 0, which together with inRoom false reads as not
  // connected.
  facts.playerCount = r ? r->PlayerCount() : 0;
  facts.reconnecting = reconnecting;
  const ConnectionLabel label = watchdogs_.ConnectionLabelStep(dt, facts);
  if (label == ConnectionLabel::Connecting) detail::SetLabelText(turnLabel, detail::kConnectingText);
  if (label == ConnectionLabel::Searching) detail::SetLabelText(turnLabel, detail::SearchingText(language()));
}

void AnimalGenerator::SettleCheckStep(float dt) {
  if (!isDoCheckAnimalsIsMoving) return;
  publishDelta += dt;
  // The timer goes back to zero instead of keeping the excess, so the period stretches to a whole
  // frame. With an interval of 0.5 and frames of 0.2 the check runs at 0.6.
  if (publishDelta <= publishCheckInterval) return;
  publishDelta = 0.0f;
  checkAnimalsIsMoving();
}

void AnimalGenerator::CountdownStep(float dt) {
  // A running change action pauses the clock; nowTime keeps its value and goes on from there
  // afterwards.
  if (!doCountDown || changeButtonPressedActionNow) return;
  nowTime += dt;
  if (nowTime > maxTime) {
    detail::SetLabelText(countDownLabel, "");
    nowTime = 0.0f;
    shownCountdown_ = -1;
    // The drop is forced only for an animal of our own that is hanging, and not while a new one is
    // being created.
    if (OwnTopAnimal() && !creatingAnimal && !changeButtonPressedActionNow) ForceDropTopAnimal();
    return;
  }
  // Counts from 10 whatever the limit is, as the players know it.
  const int shown = detail::kCountdownFrom - static_cast<int>(nowTime);
  // Writes the label and starts the pulse once per shown number instead of on each frame. Counting
  // from 10, a nowTime of 3.2 and one of 3.9 both show 7.
  if (shown == shownCountdown_) return;
  shownCountdown_ = shown;
  detail::SetLabelText(countDownLabel, std::to_string(shown));
  if (shown == detail::kCountdownPulseAt)
    if (auto go = countDownLabel.lock()) {
      // The pulse grows from the current scale. The loop count is doubled because one cycle is a
      // way out and a way back, so the label ends at the scale it started from.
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
  // With -1 remembered, the next countdown writes its first number even when that equals the last
  // one shown.
  shownCountdown_ = -1;
  detail::SetLabelText(countDownLabel, "");
}

void AnimalGenerator::checkTurnLabel(bool turn) {
  if (isGameEnded) return;
  // 1.
  firstAnimalPublished = true;
  // Clears what the previous turn left behind; this flag also feeds the opponent-gone check as
  // verdictWait.
  waitingOpponentGameoverOrFixAction = false;
  calledFixAnimalPositions = false;
  creatingAnimal = false;
  ++turnCount;
  // 2.
  sync_.Reset();
  // 3.
  watchdogs_.OpponentHeard();
  // Removes a wait message the silence check may have left on screen.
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
    // The change button shrinks to nothing on the opponent's turn and also on our own once no
    // changes are left.
    const float target = own && animalChangeCount > 0 ? 1.0f : 0.0f;
    rt.tweens().Scale(*go, target, seconds);
  }
}

}  // namespace zt::match
