/*
 * Turns the physics events of one animal into two results: a fall reported to the generator, and a
 * haptic pulse on landing. Update and the water trigger both lead to Fall, which filters by tag.
 * Collisions lead to the pulse, and hapticSound, hapticCount and hapticDelta, shared with Update,
 * space the pulses out.
 */
#include "match/animal_controller.h"

#include "core/config/qz_common_action.h"
#include "engine/component_extension.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/runtime.h"
#include "match/animal_generator.h"
#include "match/animals/animal_special_cases.h"
#include "match/match_tags.h"

namespace zt::match {

AnimalGenerator* AnimalController::generator() const {
  engine::GameObject* go = runtime().Find(AnimalGenerator::kObjectName);
  return go ? go->GetComponent<AnimalGenerator>() : nullptr;
}

void AnimalController::Start() {
  if (AnimalGenerator* g = generator()) isUseHapticFromSetting = g->isUseHaptic;
  isSmallAnimal = IsSmallAnimalObjectName(gameObject().name());
}

void AnimalController::Update() {
  // The first pulse needs no wait; after it, more than hapticDuration must pass before hapticSound
  // allows another.
  if (isMainAnimal && hapticCount > 0) {
    hapticDelta += runtime().time().deltaTime;
    if (hapticDelta > hapticDuration) hapticSound = true;
  }
  if (transform().position().y < kFallBelowY) Fall();
}

void AnimalController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!isMainAnimal || !hapticSound) return;
  const float speed = collision.relativeSpeed();
  if (speed <= kHapticMinSpeed) return;
  AnimalGenerator* g = generator();
  // Only the dropper feels its animal land: after the placement it is no longer its turn.
  if (!g || g->myTurn() || !isUseHapticFromSetting) return;
  // At speed 3.0 a large animal gives 1 and a small one 0; exactly 0.4 gives no pulse.
  const bool strong = speed >= kHapticStrongSpeed && !isSmallAnimal;
  core::QZCommonAction::Instance(runtime()).HapticAction(strong ? 1 : 0);
  hapticSound = false;
  hapticDelta = 0.0f;
  ++hapticCount;
}

void AnimalController::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().tag() != tags::kWaterGameOver) return;
  // The tag is checked in Fall, after the delay.
  engine::ComponentExtension::DelayMethod(*this, kWaterFallDelay, [this] { Fall(); });
}

void AnimalController::Fall() {
  // Only placed animals decide a match; the hanging animal and the copies never fall.
  if (gameObject().tag() != tags::kAnimal) return;
  if (AnimalGenerator* g = generator()) g->OnAnimalFell(gameObject());
}

}  // namespace zt::match
