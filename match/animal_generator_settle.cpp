// From the drop message to the next turn: the synchronised placement on both clients, the
// settle check, the dropper's position fix and its application.
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/audio_source.h"
#include "engine/component_extension.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "match/animal_controller.h"
#include "match/animal_generator.h"
#include "match/animal_generator_internal.h"
#include "match/animals/animal_draw.h"
#include "match/animals/animal_templates.h"
#include "match/mirrored_objects.h"

namespace zt::match {

namespace {

using engine::ComponentExtension::DelayMethod;
namespace keys = core::keys;

void SetPhysics(engine::GameObject& go, bool on) {
  if (auto* body = go.GetComponent<engine::Rigidbody2D>()) body->SetSimulated(on);
  if (auto* collider = go.GetComponent<engine::Collider2D>()) collider->SetEnabled(on);
}

}  // namespace

void AnimalGenerator::CreateAnimal2(platform::Vec3 animalPos, platform::Quaternion floorAnimalRotation,
                                    int32_t animalSpicyNumber) {
  if (isGameEnded) return;
  // 1.
  waitingDelayCreateAnimal = true;
  publishDelta = 0.0f;
  const bool dropper = myTurn();
  engine::GameObject* hanging = dropper ? OwnTopAnimal() : HangingAnimal();
  if (!hanging)
    // The drop carries everything the placement needs; the hanging copy is only its picture,
    // so both piles still get the animal.
    runtime().log().Warning("AnimalGenerator: a drop arrived without a hanging animal; placing it anyway");
  watchdogs_.OpponentHeard();

  const engine::Vec2 pos{animalPos.x, animalPos.y};
  const float rotationZ = ZFromQuaternion(floorAnimalRotation);
  const std::string templateName = AnimalTemplateName(animalSpicyNumber);

  if (!dropper) {
    // 2. A still preview where the animal will appear, then the placement and the replay.
    if (engine::GameObject* preview = InstantiateAnimal(templateName, pos, rotationZ)) {
      preview->SetTag(std::string(tags::kTopAnimalSub));
      SetPhysics(*preview, false);
      previewAnimal_ = preview->weak();
    }
    doFixPosActionOpponent = true;
    DelayMethod(*this, strictModeDelayTime, [this, pos, rotationZ, animalSpicyNumber] {
      if (isGameEnded) return;
      PlaceAnimal(pos, rotationZ, animalSpicyNumber, false);
      const int32_t boundTurn = turnCount;
      DelayMethod(*this, strictModeDelayTime, [this, boundTurn] { ReplayStep(boundTurn); });
    });
    return;
  }

  // 3. The dropper is authoritative: its snapshots start one delay after the drop.
  doSendingMovingAnimalState = true;
  const int32_t boundTurn = turnCount;
  DelayMethod(*this, strictModeDelayTime, [this, boundTurn] { SendMotionSnapshot(boundTurn); });
  runtime().scheduler().Start(*this).WaitFrame().Do([this, pos, rotationZ, animalSpicyNumber] {
    if (isGameEnded) return;
    PlaceAnimal(pos, rotationZ, animalSpicyNumber, true);
  });
}

void AnimalGenerator::PlaceAnimal(engine::Vec2 pos, float rotationZ, int32_t number, bool dropper) {
  engine::Runtime& rt = runtime();
  // 4.
  engine::GameObject* hanging = dropper ? OwnTopAnimal() : nullptr;
  topAnimalTagObject.reset();
  publishPositionyUsingRay();
  engine::GameObject* go = InstantiateAnimal(AnimalTemplateName(number), pos, rotationZ);
  if (go) {
    go->SetTag(std::string(tags::kAnimal));
    go->SetLayer(kAnimalLayer);
    SetPhysics(*go, true);
    if (auto* body = go->GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(1.0f);
    for (engine::GameObject* placed : rt.FindGameObjectsWithTag(tags::kAnimal))
      if (auto* body = placed->GetComponent<engine::Rigidbody2D>()) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    createdAnimals.push_back(go->weak());
    createdAnimalsOrder.push_back(score);
    createdAnimalsRigidBody2D.push_back(go->GetComponent<engine::Rigidbody2D>());
  } else {
    rt.log().Error("AnimalGenerator: no template for animal " + std::to_string(number));
  }

  // 5.
  SetMyTurn(!myTurn());
  if (auto* drop = gameObject().GetComponent<engine::AudioSource>()) drop->Play();
  if (go)
    if (auto* controller = go->GetComponent<AnimalController>()) controller->isMainAnimal = true;

  // 6.
  gameInfoAnimalNum.push_back(number);
  gameInfoAnimalPos.push_back(pos.x);
  gameInfoAnimalRotation.push_back(rotationZ);

  // 7.
  StopCountdown();
  ++score;
  keys::Write(stores(), keys::lastgamescore, score);
  detail::SetLabelText(scoreLabel, std::to_string(score));
  positionChecked = false;

  // 8.
  if (dropper) {
    if (hanging) {
      if (MirroredObjects* m = mirrored()) m->DestroyOwn(*hanging);
      else rt.Destroy(*hanging);
    }
  } else if (auto preview = previewAnimal_.lock()) {
    rt.Destroy(*preview);
    previewAnimal_.reset();
  }

  // 9.
  waitingDelayCreateAnimal = false;
  isDoCheckAnimalsIsMoving = true;
  ++placementCount_;
}

void AnimalGenerator::checkAnimalsIsMoving() {
  // 1.
  if (isGameEnded || waitingOpponentGameoverOrFixAction || HangingAnimal() || waitingDelayCreateAnimal) return;
  // 2.
  if (!isAnimalIsStopped()) return;
  // 3.
  if (myTurn()) {
    if (!positionChecked) return;  // the fix is still on its way
    CreateTopAnimal(animalNum);
    checkTurnLabel(true);
    SendToOthers(rpc::kCheckTurnLabel, {false});
    waitingOpponentGameoverOrFixAction = false;
  } else if (!positionChecked) {
    ResetStrictSyncState();
    waitingOpponentGameoverOrFixAction = false;
    CallFixAnimalPositions();
  }
}

AnimalPoseArrays AnimalGenerator::CurrentPoses() const {
  const auto placed = PlacedAnimals();
  AnimalPoseArrays out;
  out.animalNum.resize(placed.size());
  out.posX.resize(placed.size());
  out.posY.resize(placed.size());
  out.rotationZ.resize(placed.size());
  for (const Placed& p : placed) {
    const auto i = static_cast<size_t>(p.index);
    if (i >= placed.size()) continue;
    const engine::Vec2 pos = p.object->transform().position();
    out.animalNum[i] = p.index;
    out.posX[i] = pos.x;
    out.posY[i] = pos.y;
    out.rotationZ[i] = detail::NormalizeDegrees(p.object->transform().rotation());
  }
  return out;
}

void AnimalGenerator::CallFixAnimalPositions() {
  doSendingMovingAnimalState = false;
  if (calledFixAnimalPositions) return;
  calledFixAnimalPositions = true;
  SendToAll(rpc::kFixAnimalPositions, EncodeFix(CurrentPoses()));
}

void AnimalGenerator::FixAnimalPositions(const AnimalPoseArrays& fix) {
  if (isGameEnded) return;
  doFixPosActionOpponent = false;
  waitingOpponentGameoverOrFixAction = false;
  DelayMethod(*this, strictModeDelayTime, [this, fix] {
    if (isGameEnded) return;
    ApplyFix(fix);
  });
}

void AnimalGenerator::ApplyFix(const AnimalPoseArrays& fix) {
  const auto placed = PlacedAnimals();
  if (placed.size() != fix.posX.size())
    runtime().log().Warning("AnimalGenerator: the fix names " + std::to_string(fix.posX.size()) + " animals, this pile has " +
                            std::to_string(placed.size()));
  for (const Placed& p : placed) {
    const auto i = static_cast<size_t>(p.index);
    if (i >= fix.posX.size()) continue;
    detail::StopBody(*p.body);
    p.body->SetPosition({fix.posX[i], fix.posY[i]});
    p.body->SetRotation(fix.rotationZ[i]);
    if (auto* controller = p.object->GetComponent<AnimalController>()) controller->isMainAnimal = false;
  }
  for (const Placed& p : placed) detail::StopBody(*p.body);
  // The pile is back where the dropper has it: a fall seen here meanwhile did not happen.
  waitingOpponentGameoverOrFixAction = false;
  positionChecked = true;
  lastAppliedFix_ = fix;
  ++appliedFixCount_;
}

}  // namespace zt::match
