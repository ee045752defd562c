#include "match/stage/hiyoko_controller.h"

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "match/stage/match_stage.h"

namespace zt::match {

void HiyokoController::Update() {
  // A chick swept away by the match start is not lost: its point stays.
  if (lost_ || gameObject().destroyed() || transform().position().y >= kLostBelowY) return;
  lost_ = true;
  engine::Runtime& rt = runtime();
  if (engine::GameObject* gen = rt.FindIncludingInactive(stage_names::kAnimalGenerator))
    if (auto* stage = gen->GetComponent<MatchStage>()) stage->OnHiyokoLost();
  rt.Destroy(gameObject());
}

}  // namespace zt::match
