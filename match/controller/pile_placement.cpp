#include "match/controller/pile_placement.h"

#include <string>

#include "engine/runtime.h"
#include "match/animals/animal_draw.h"
#include "match/controller/animal_pile.h"
#include "match/controller/drop_control.h"
#include "match/controller/fall_verdict.h"
#include "match/controller/settle_check.h"
#include "match/controller/strict_sync.h"
#include "match/match_tags.h"
#include "match/mirrored_objects.h"

namespace zt::match {

void PilePlacement::CreateAnimal2(platform::Vec3 animalPos, platform::Quaternion floorAnimalRotation,
                                  int32_t animalSpicyNumber) {
  if (host_.MatchEnded()) return;
  waitingDelayCreateAnimal = true;
  publishDelta = 0.0f;
  const bool dropper = host_.myTurn();
  engine::GameObject* hanging = dropper ? drop_.OwnTopAnimal() : host_.HangingAnimal();
  if (!hanging)
    // The drop carries everything the placement needs; the hanging copy is only its picture,
    // so both piles still get the animal.
    rt_->log().Warning("AnimalGenerator: a drop arrived without a hanging animal; placing it anyway");
  host_.DropArrived();

  const engine::Vec2 pos{animalPos.x, animalPos.y};
  const float rotationZ = ZFromQuaternion(floorAnimalRotation);

  if (!dropper) {
    // A still preview where the animal will appear, then, one delay later, the placement and
    // the replay of the dropper's snapshots.
    if (engine::GameObject* preview = InstantiateAnimal(*rt_, AnimalTemplateName(animalSpicyNumber), pos, rotationZ)) {
      preview->SetTag(std::string(tags::kTopAnimalSub));
      SetAnimalPhysics(*preview, false);
      previewAnimal_ = preview->weak();
    }
    sync_.AcceptSnapshots();
    host_.After(sync_.strictModeDelayTime, [this, pos, rotationZ, animalSpicyNumber] {
      if (host_.MatchEnded()) return;
      PlaceAnimal(pos, rotationZ, animalSpicyNumber, false);
      sync_.StartReplay();
    });
    return;
  }

  // The dropper is authoritative: it places in the next frame and streams its pile.
  sync_.StartSending();
  host_.NextFrame([this, pos, rotationZ, animalSpicyNumber] {
    if (host_.MatchEnded()) return;
    PlaceAnimal(pos, rotationZ, animalSpicyNumber, true);
  });
}

void PilePlacement::PlaceAnimal(engine::Vec2 pos, float rotationZ, int32_t number, bool dropper) {
  engine::GameObject* hanging = dropper ? drop_.OwnTopAnimal() : nullptr;
  drop_.topAnimalTagObject.reset();
  host_.publishPositionyUsingRay();
  pile_.Place(*rt_, number, pos, rotationZ, host_.Score());
  // The turn passes at the placement: the dropper no longer acts while its pile settles.
  host_.SetMyTurn(!host_.myTurn());
  host_.PlayDropSound();
  drop_.StopCountdown();
  host_.CountPlacement();
  positionChecked = false;

  // The hanging animal goes on both clients; the receiver's preview was only a picture.
  if (dropper) {
    if (hanging) {
      if (MirroredObjects* m = host_.Mirror()) m->DestroyOwn(*hanging);
      else rt_->Destroy(*hanging);
    }
  } else if (auto preview = previewAnimal_.lock()) {
    rt_->Destroy(*preview);
    previewAnimal_.reset();
  }

  waitingDelayCreateAnimal = false;
  isDoCheckAnimalsIsMoving = true;
}

void PilePlacement::SettleCheckStep(float dt) {
  if (!isDoCheckAnimalsIsMoving) return;
  publishDelta += dt;
  if (publishDelta <= publishCheckInterval) return;
  publishDelta = 0.0f;
  checkAnimalsIsMoving();
}

void PilePlacement::checkAnimalsIsMoving() {
  SettleFacts facts;
  facts.gameEnded = host_.MatchEnded();
  facts.verdictWait = verdict_.waitingOpponentGameoverOrFixAction;
  facts.hangingAnimal = host_.HangingAnimal() != nullptr;
  facts.placing = waitingDelayCreateAnimal;
  facts.pileAtRest = pile_.AtRest();
  facts.myTurn = host_.myTurn();
  facts.fixApplied = positionChecked;
  switch (DecideSettle(facts)) {
    case SettleStep::BeginOwnTurn:
      host_.BeginOwnTurn();
      verdict_.ClearVerdictWait();
      break;
    case SettleStep::SendFix:
      sync_.Reset();
      verdict_.ClearVerdictWait();
      CallFixAnimalPositions();
      break;
    case SettleStep::Wait:
      break;
  }
}

void PilePlacement::CallFixAnimalPositions() {
  sync_.StopSending();
  if (calledFixAnimalPositions) return;
  calledFixAnimalPositions = true;
  host_.SendFix(pile_.CurrentPoses());
}

void PilePlacement::FixAnimalPositions(const AnimalPoseArrays& fix) {
  if (host_.MatchEnded()) return;
  sync_.EndReplay();
  verdict_.ClearVerdictWait();
  host_.After(sync_.strictModeDelayTime, [this, fix] {
    if (host_.MatchEnded()) return;
    pile_.ApplyFix(fix, rt_->log());
    // The pile is back where the dropper has it: a fall seen here meanwhile did not happen.
    verdict_.ClearVerdictWait();
    positionChecked = true;
  });
}

}  // namespace zt::match
