// Where a match ends: a fall on either copy and the dropper's verdict, the loss report, the
// other client's background reports, and the first steps of the game over. Emotes and the
// ground variants are passed on to their owners here too.
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/component_extension.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "match/animal_generator.h"
#include "match/animal_generator_internal.h"
#include "match/game_scene_names.h"
#include "match/opponent_emote_receiver.h"
#include "match/stage/match_stage.h"

namespace zt::match {

namespace {

using engine::ComponentExtension::DelayMethod;
namespace keys = core::keys;

}  // namespace

void AnimalGenerator::OnAnimalFell(engine::GameObject& animal) {
  if (isGameEnded || !isGameStarted) return;
  runtime().log().Debug("AnimalGenerator: " + animal.name() + " fell into the water on this copy" +
                        (myTurn() ? ", waiting for the dropper's verdict" : ""));
  if (myTurn()) {
    // The other player dropped: only its copy can tell whether this really fell.
    if (auto* body = animal.GetComponent<engine::Rigidbody2D>()) StopBody(*body);
    WaitingOpponentGameoverOrFixAction(score);
    return;
  }
  // This client dropped last: its own fall is its loss.
  core::QZCommonAction::Instance(runtime()).successend = true;
  SendMyGameFailToOpponent();
  GameOverAction(false, true);
}

void AnimalGenerator::WaitingOpponentGameoverOrFixAction(int32_t score_t) {
  if (waitingOpponentGameoverOrFixAction) return;
  waitingOpponentGameoverOrFixAction = true;
  const uint64_t wait = ++verdictGeneration_;
  DelayMethod(*this, kVerdictWaitSeconds, [this, score_t, wait] {
    if (isGameEnded || score != score_t || !waitingOpponentGameoverOrFixAction || wait != verdictGeneration_) return;
    GameOverAction(true, true);
  });
}

void AnimalGenerator::SendMyGameFailToOpponent() {
  runtime().scheduler().Start(*this).WaitFrame().Do([this] { SendToOthers(rpc::kReceiveOpponentFail, {}); });
}

void AnimalGenerator::ReceiveOpponentFail() {
  if (isGameEnded) return;
  engine::Runtime& rt = runtime();
  core::QZCommonAction::Instance(rt).successend = true;
  const float delay = core::QZMrxConfig::Instance(rt).receiveOpponentFailDelay;
  if (delay <= 0.0f) {
    GameOverAction(true, true);
    return;
  }
  DelayMethod(*this, delay, [this] { GameOverAction(true, true); });
}

void AnimalGenerator::OnApplicationPause(bool paused) {
  const int32_t nowMs = MillisecondsOfDay(runtime().wallClock().Now());
  if (paused) {
    if (background_.WentToBackground(nowMs, isGameStarted, isGameEnded)) SendToOthers(rpc::kGoBackgroundOpponent, {});
    return;
  }
  DelayMethod(*this, BackgroundRules::kFreshReturnSeconds, [this] { background_.FreshReturnOver(); });
  watchdogs_.CheckOpponentGoneNextFrame();
  const BackgroundRules::Return back = background_.CameBack(nowMs, isGameStarted, isGameEnded);
  if (back.tellOpponent) SendToOthers(rpc::kReturnBackgroundOpponent, {});
  if (back.leaveMatch) {
    // The title books the match as unfinished.
    runtime().log().Info("AnimalGenerator: away too long; the match is left");
    if (platform::RoomService* r = room()) r->LeaveRoom();
    runtime().LoadScene("TitleScene");
  }
}

void AnimalGenerator::GoBackgroundOpponent() {
  if (isGameEnded) return;
  const int32_t report = background_.OpponentWentAway();
  DelayMethod(*this, BackgroundRules::kOpponentAwayWait, [this, report] {
    if (background_.OpponentStayedAway(report, isGameStarted, isGameEnded)) GameOverAction(true, true);
  });
}

void AnimalGenerator::ReturnBackgroundOpponent() { background_.OpponentCameBack(); }

void AnimalGenerator::GameOverAction(bool win, bool recordResult) {
  if (isGameEnded) return;
  engine::Runtime& rt = runtime();
  platform::Stores& s = stores();
  // 1.
  detail::SetLabelText(informationText, "");
  isGameEnded = true;
  doCountDown = false;
  // 7. (the menu and button moves come with the end menu)
  detail::SetLabelText(scoreLabel, "");
  detail::SetLabelText(turnLabel, "");
  detail::SetLabelText(animalNameText, "");
  detail::SetLabelText(countDownLabel, "");
  detail::SetObjectActive(notTouchPanel, false);
  // 8.
  gameWin = win;
  isFriendMatch = core::QZMrxConfig::Instance(rt).gameMode == core::GameModeType::Friend;
  SetRoomClosed();
  DelayMethod(*this, detail::kDisconnectDelay, [this] {
    if (platform::RoomService* r = room()) r->Disconnect();
  });
  rt.log().Info(std::string("AnimalGenerator: game over, ") + (win ? "win" : "lose") + " after " +
                std::to_string(score) + " placements");
  // 10. Recording the result comes with the results work; until then the match is closed
  // here either way, as the recording would, so the next start finds no match running.
  (void)recordResult;
  keys::Write(s, keys::PlayingNow2, 0);
  s.obscured->Save();
  // Until the end menu exists, the back button is the way out.
  detail::SetObjectActive(backButton, true);
  // 16, 17. The pile stays as it ended.
  pile_.FreezeAll();
}

void AnimalGenerator::CallEmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) {
  platform::RoomService* r = room();
  if (EmotesBlocked() || !r || !r->InRoom() || r->PlayerCount() <= 1) return;
  SendToOthers(rpc::kEmoteSendButtonAction, {emoteNumber, emoteAnimalNumber, special});
  useEmote = true;
}

bool AnimalGenerator::EmotesBlocked() const { return emoteMode == 2 || (emoteMode == 1 && !isFriendMatch); }

void AnimalGenerator::EmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) {
  if (EmotesBlocked()) return;
  engine::GameObject* menu = runtime().FindIncludingInactive(scene_names::kEmoteMenuObjects);
  OpponentEmoteReceiver* receiver = nullptr;
  if (menu)
    for (const auto& c : menu->components())
      if ((receiver = dynamic_cast<OpponentEmoteReceiver*>(c.get()))) break;
  if (!receiver) {
    runtime().log().Debug("AnimalGenerator: an emote arrived and no emote menu shows it");
    return;
  }
  receiver->EmoteOpponentReceived(emoteNumber, emoteAnimalNumber, special);
}

void AnimalGenerator::ShrinkGround2(float groundScaleX, float groundScaleY) {
  if (MatchStage* st = stage()) st->ShrinkGround2(groundScaleX, groundScaleY);
}

void AnimalGenerator::SetIceModeGround(float groundFriction) {
  if (MatchStage* st = stage()) st->SetIceModeGround(groundFriction);
}

}  // namespace zt::match
