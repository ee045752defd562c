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
    if (engine::GameObject* preview = InstantiateAnimal(runtime(), templateName, pos, rotationZ)) {
      preview->SetTag(std::string(tags::kTopAnimalSub));
      SetAnimalPhysics(*preview, false);
      previewAnimal_ = preview->weak();
    }
    sync_.AcceptSnapshots();
    DelayMethod(*this, sync_.strictModeDelayTime, [this, pos, rotationZ, animalSpicyNumber] {
      if (isGameEnded) return;
      PlaceAnimal(pos, rotationZ, animalSpicyNumber, false);
      sync_.StartReplay();
    });
    return;
  }

  // 3. The dropper is authoritative: its snapshots start one delay after the drop.
  sync_.StartSending();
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
  pile_.Place(rt, number, pos, rotationZ, score);
  SetMyTurn(!myTurn());
  if (auto* drop = gameObject().GetComponent<engine::AudioSource>()) drop->Play();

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
    sync_.Reset();
    waitingOpponentGameoverOrFixAction = false;
    CallFixAnimalPositions();
  }
}

void AnimalGenerator::CallFixAnimalPositions() {
  sync_.StopSending();
  if (calledFixAnimalPositions) return;
  calledFixAnimalPositions = true;
  SendToAll(rpc::kFixAnimalPositions, EncodeFix(pile_.CurrentPoses()));
}

void AnimalGenerator::FixAnimalPositions(const AnimalPoseArrays& fix) {
  if (isGameEnded) return;
  sync_.EndReplay();
  waitingOpponentGameoverOrFixAction = false;
  DelayMethod(*this, sync_.strictModeDelayTime, [this, fix] {
    if (isGameEnded) return;
    pile_.ApplyFix(fix, runtime().log());
    // The pile is back where the dropper has it: a fall seen here meanwhile did not happen.
    waitingOpponentGameoverOrFixAction = false;
    positionChecked = true;
  });
}

}  // namespace zt::match
