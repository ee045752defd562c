#include "match/controller/fall_verdict.h"

#include <string>

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "match/controller/animal_pile.h"

namespace zt::match {

void FallVerdict::OnAnimalFell(engine::GameObject& animal) {
  if (host_.MatchEnded() || !host_.MatchStarted()) return;
  rt_->log().Debug("AnimalGenerator: " + animal.name() + " fell into the water on this copy" +
                   (host_.myTurn() ? ", waiting for the dropper's verdict" : ""));
  if (host_.myTurn()) {
    // The other player dropped: only its copy can tell whether this really fell.
    if (auto* body = animal.GetComponent<engine::Rigidbody2D>()) StopBody(*body);
    WaitingOpponentGameoverOrFixAction(host_.Score());
    return;
  }
  // This client dropped last: its own fall is its loss.
  core::QZCommonAction::Instance(*rt_).successend = true;
  host_.SendMyGameFailToOpponent();
  host_.GameOverAction(false, true);
}

void FallVerdict::WaitingOpponentGameoverOrFixAction(int32_t score_t) {
  if (waitingOpponentGameoverOrFixAction) return;
  waitingOpponentGameoverOrFixAction = true;
  const uint64_t wait = ++verdictGeneration_;
  // No verdict in time: the silent dropper has lost.
  host_.After(kVerdictWaitSeconds, [this, score_t, wait] {
    if (host_.MatchEnded() || host_.Score() != score_t || !waitingOpponentGameoverOrFixAction ||
        wait != verdictGeneration_)
      return;
    host_.GameOverAction(true, true);
  });
}

void FallVerdict::ReceiveOpponentFail() {
  if (host_.MatchEnded()) return;
  core::QZCommonAction::Instance(*rt_).successend = true;
  const float delay = core::QZMrxConfig::Instance(*rt_).receiveOpponentFailDelay;
  if (delay <= 0.0f) {
    host_.GameOverAction(true, true);
    return;
  }
  host_.After(delay, [this] { host_.GameOverAction(true, true); });
}

}  // namespace zt::match
