// A turn's animal from hanging to the drop message: the draw and the hanging height, the
// tower probe, tap and hold rotation, the drag clamp, the overlap lift and the three ways
// a drop is sent (touch, mouse, countdown).
#include <algorithm>
#include <cmath>

#include "core/config/qz_mrx_config.h"
#include "engine/audio_source.h"
#include "engine/component_extension.h"
#include "engine/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/sprite_renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/graphic.h"
#include "match/animal_generator.h"
#include "match/animal_generator_internal.h"
#include "match/animals/animal_draw.h"
#include "match/animals/animal_names.h"
#include "match/animals/animal_special_cases.h"
#include "match/animals/animal_templates.h"
#include "match/mirrored_objects.h"
#include "match/stage/camera_controller.h"
#include "match/stage/match_stage.h"

namespace zt::match {

namespace {

using engine::ComponentExtension::DelayMethod;

// A friend match counts as an event match when its event flag is set. The result steers both the
// draw and the displayed animal names.
bool IsEventMatch(const core::QZMrxConfig& config) {
  return config.gameMode == core::GameModeType::Event ||
         (config.gameMode == core::GameModeType::Friend && config.isEventFriendBattle);
}

void PlaySound(const engine::ObjectRef& ref) {
  if (auto go = ref.lock())
    if (auto* audio = go->GetComponent<engine::AudioSource>()) audio->Play();
}

void CameraCheck(engine::Runtime& rt) {
  if (engine::GameObject* cam = rt.FindIncludingInactive(stage_names::kMainCamera))
    if (auto* controller = cam->GetComponent<CameraController>()) controller->CheckCameraPos();
}

}  // namespace

// Measures the pile by casting horizontal rays to the right, one above the other, from just above
// the ground. Two misses in a row, or the step limit, end the climb. With hit, hit, miss, miss the
// result is the start plus two hit steps and two miss steps, so it lies above the last ray. The
// height is also kept in towerHeight_u.
float AnimalGenerator::publishPositionyUsingRay() {
  engine::PhysicsWorld& physics = runtime().physics();
  const MatchStage* st = stage();
  auto ground = st ? st->daiObject.lock() : nullptr;
  // Without a stage or ground object the probe starts from height 0.
  float y = (ground ? ground->transform().position().y : 0.0f) + detail::kProbeStartAboveGround;
  // The layer's index as the ray's length is how the game has always measured the pile.
  const float length = static_cast<float>(kAnimalLayer);
  int misses = 0;
  for (int i = 0; i < detail::kProbeMaxSteps && misses < 2; ++i) {
    if (physics.Raycast({detail::kProbeStartX, y}, {1.0f, 0.0f}, length)) {
      y += detail::kProbeHitStep;
      // A single miss followed by a hit is a gap in the pile, not its top, so the count starts
      // again.
      misses = 0;
    } else {
      y += detail::kProbeMissStep;
      ++misses;
    }
  }
  towerHeight_u = y;
  return y;
}

// Draws the next animal and works out its height now, but hangs it after kHangingDelay. The
// argument is not used: the number comes from the draw and is stored in animalNum.
void AnimalGenerator::CreateTopAnimal(int32_t) {
  // 1.
  if (OwnTopAnimal() || publisingnow || isGameEnded) return;
  engine::Runtime& rt = runtime();
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);

  // 2. The drop opens 0.7 s after this call; a newer hanging animal owns the gate.
  isDoCheckAnimalsIsMoving = false;
  enableDropAnimal = false;
  // Stays set until the delayed hang below, so a second call in between returns at the guard
  // instead of drawing another animal.
  publisingnow = true;
  // Each hang gets its own number, which its timer compares later. If hang 4 is replaced by hang 5
  // before its time is up, the timer of 4 finds 5 and leaves the gate shut; the timer of 5 opens
  // it.
  const uint64_t hang = ++hangGeneration_;
  DelayMethod(*this, waitingDropAnimalTime, [this, hang] {
    if (hang == hangGeneration_) enableDropAnimal = true;
  });

  // 3.
  DrawContext ctx;
  ctx.score = score;
  // Set by ChangeButtonPressed when this draw replaces an animal, together with previousAnimalNum.
  ctx.isAnimalChangingTurn = isAnimalChangingTurn;
  ctx.previousAnimalNum = previousAnimalNum;
  ctx.isEventMatch = IsEventMatch(config);
  ctx.eventID = config.eventID;
  animalNum = DrawAnimalNumber(rt.random(), ctx);
  doCountDown = true;
  nowTime = 0.0f;
  shownCountdown_ = -1;
  if (auto go = countDownLabel.lock())
    if (auto* g = go->GetComponent<engine::Graphic>()) g->color = engine::Color::White();

  // 4.
  const std::string templateName = AnimalTemplateName(animalNum);
  const float h = publishPositionyUsingRay();
  // If the catalogue is not registered or lacks the template, the animal hangs at the probed
  // height with rotation value 0.
  float hangingHeight = h;
  rz = 0.0f;
  if (const AnimalCatalogue* catalogue = RegisteredAnimalCatalogue(rt))
    if (const AnimalEntry* entry = catalogue->FindByTemplate(templateName)) {
      hangingHeight = HangingHeight(h, entry->spriteExtents, entry->scale, animalNum);
      rz = entry->rz;
    }

  // 5.
  DelayMethod(*this, detail::kHangingDelay, [this, hangingHeight, templateName] {
    // Cleared before the checks, so that an early return does not leave CreateTopAnimal blocked.
    publisingnow = false;
    if (isGameEnded || OwnTopAnimal()) return;
    HangTopAnimal(templateName, hangingHeight);
  });

  // 6.
  if (auto cloud = cloudParticle.lock()) {
    cloud->transform().SetPosition({0.0f, hangingHeight});
    if (auto* ps = cloud->GetComponent<engine::ParticleSystem>()) ps->Play();
    if (auto* audio = cloud->GetComponent<engine::AudioSource>()) audio->Play();
  }
  CameraCheck(rt);
  // The draw above has used the flag; clearing it keeps the next turn's draw from counting as a
  // change.
  isAnimalChangingTurn = false;
}

// Creates the mirrored animal and remembers it as this client's own. Without a mirror, or if
// creation fails, it logs a warning and nothing hangs.
void AnimalGenerator::HangTopAnimal(const std::string& templateName, float hangingHeight) {
  MirroredObjects* m = mirrored();
  engine::GameObject* top = m ? m->InstantiateOwn(templateName, {0.0f, hangingHeight}, 0.0f, rz) : nullptr;
  if (!top) {
    runtime().log().Warning("AnimalGenerator: could not hang " + templateName);
    return;
  }
  if (auto* sprite = top->GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = detail::kShadowSortingOrder;
  topAnimalTagObject = top->weak();
  // Sent after the animal exists, because the receiver's DoCheckCameraPos acts only if it finds a
  // hanging animal.
  SendToOthers(rpc::kDoCheckCameraPos, {});
  watchdogs_.OpponentHeard();
  // With this flag set, the name is written on this client from the animal number; otherwise both
  // clients get the template name and write their own label in their own language.
  if (aitePreviousAnimalVersion) {
    const auto& config = core::QZMrxConfig::Instance(runtime());
    detail::SetLabelText(animalNameText,
                         ReturnAnimalNameFromAnimalNum(animalNum, 0, language(), IsEventMatch(config)));
  } else {
    SendToAll(rpc::kRenewAnimalNameText2, {templateName, animalPublishVersionOpponent});
  }
}

void AnimalGenerator::RenewAnimalNameText2(const std::string& templateName, int32_t) {
  if (isGameEnded) return;
  detail::SetLabelText(animalNameText, DisplayNameForTemplate(templateName, language()));
}

void AnimalGenerator::DoCheckCameraPos() {
  if (HangingAnimal()) CameraCheck(runtime());
}

void AnimalGenerator::RotateTopAnimal() {
  engine::GameObject* top = OwnTopAnimal();
  if (!top || !myTurn() || isGameEnded) return;
  PlaySound(bubbleButtonSound);
  // The handle is kept so that SendDrop can stop a tap rotation that is still running.
  tapRotation_ = runtime()
                     .tweens()
                     .RotateBy(*top, detail::kRotateTapDegrees, detail::kRotateTapSeconds)
                     .SetEase(engine::Ease::Linear);
}

void AnimalGenerator::RotateButtonLongTapped() {
  // The button turns grey before the checks, so a press shows even when nothing may be rotated.
  if (auto go = rotateButton2.lock())
    if (auto* g = go->GetComponent<engine::Graphic>())
      g->color = {detail::kPressedGrey, detail::kPressedGrey, detail::kPressedGrey, 1.0f};
  engine::GameObject* top = OwnTopAnimal();
  if (!top || !myTurn() || isGameEnded) return;
  // A hold that was paused or is still running is dropped first, so that two rotations never add
  // up.
  holdRotation_.Kill();
  // Loops without end, each round going on from the angle the last one reached, until
  // RotateButtonLongTappedEnd pauses it.
  holdRotation_ = runtime()
                      .tweens()
                      .RotateBy(*top, detail::kRotateHoldDegrees, detail::kRotateHoldSeconds)
                      .SetEase(engine::Ease::Linear)
                      .SetLoops(-1, engine::LoopType::Incremental);
}

void AnimalGenerator::RotateButtonLongTappedEnd() {
  if (auto go = rotateButton2.lock())
    if (auto* g = go->GetComponent<engine::Graphic>()) g->color = engine::Color::White();
  if (myTurn() && OwnTopAnimal()) holdRotation_.Pause();
}

float AnimalGenerator::ClampDragX(float worldX) const { return engine::Clamp(worldX, DragMinX(), DragMaxX()); }

// Dragging needs the pile's positions checked, but neither the drop gate nor a resting pile; those
// are asked for in DropConditionsHold. An animal can therefore be moved before it may be dropped.
bool AnimalGenerator::DragAllowed() const {
  return myTurn() && OwnTopAnimal() && positionChecked && !creatingAnimal && !changeButtonPressedActionNow &&
         !isGameEnded;
}

void AnimalGenerator::DragTopAnimalTo(float worldX) {
  if (!DragAllowed()) return;
  engine::GameObject* top = OwnTopAnimal();
  const engine::Vec2 p = top->transform().position();
  top->transform().SetPosition({ClampDragX(worldX), p.y});
}

bool AnimalGenerator::DropConditionsHold() const {
  return myTurn() && !isGameEnded && isAnimalIsStopped() && enableDropAnimal && !creatingAnimal &&
         !changeButtonPressedActionNow && OwnTopAnimal();
}

// The animal is moved to the clamped x first and lifted there, so the overlap test looks at the
// place where it will really fall.
bool AnimalGenerator::DropTopAnimalTouch(float worldX) {
  if (!DropConditionsHold()) return false;
  engine::GameObject* top = OwnTopAnimal();
  // Closing the gate at once makes a second touch or click fail DropConditionsHold; the next
  // CreateTopAnimal starts the timer that opens it again.
  enableDropAnimal = false;
  const float x = ClampDragX(worldX);
  top->transform().SetPosition({x, top->transform().position().y});
  const float y = CheckAnimalKasanari(*top);
  SendDrop(*top, x, y);
  return true;
}

bool AnimalGenerator::DropTopAnimalMouse(float worldX) {
  if (!DropConditionsHold()) return false;
  engine::GameObject* top = OwnTopAnimal();
  enableDropAnimal = false;
  doCountDown = false;
  nowTime = 0.0f;
  // The mouse lifts where the animal hangs, then moves it to the tenth below the pointer.
  const float y = CheckAnimalKasanari(*top);
  // Rounds down, not to the nearest tenth: 1.27 becomes 1.2, and -1.27 becomes -1.3.
  const float x = std::floor(ClampDragX(worldX) * 10.0f) / 10.0f;
  top->transform().SetPosition({x, y});
  SendDrop(*top, x, y);
  return true;
}

// Sends the present position as it is, without the clamp to the drag range or the lift out of
// overlaps.
void AnimalGenerator::ForceDropTopAnimal() {
  engine::GameObject* top = OwnTopAnimal();
  if (!top || isGameEnded) return;
  const engine::Vec2 p = top->transform().position();
  SendDrop(*top, p.x, p.y);
}

// Raises the animal in steps of kKasanariStep until it touches nothing or the step limit is
// reached, and returns its height. If it comes free after three steps, it ends three steps higher.
// Without a collider the height stays as it was.
float AnimalGenerator::CheckAnimalKasanari(engine::GameObject& tAnimal) {
  auto* collider = tAnimal.GetComponent<engine::Collider2D>();
  if (!collider) return tAnimal.transform().position().y;
  engine::PhysicsWorld& physics = runtime().physics();
  // The overlap query needs an enabled collider; as a trigger it reports contacts without pushing
  // the pile.
  collider->SetEnabled(true);
  collider->SetTrigger(true);
  for (int i = 0; i < kKasanariMaxSteps; ++i) {
    // Tested before each move, so an animal that hangs free is not raised.
    if (physics.OverlapCollider(*collider).empty()) break;
    tAnimal.transform().Translate({0.0f, kKasanariStep});
  }
  collider->SetTrigger(false);
  // The hanging animal is left with its collider off, whatever its state was before the call.
  collider->SetEnabled(false);
  return tAnimal.transform().position().y;
}

// The common end of the three drops. The rotation is read from the animal at this moment, so a tap
// or hold rotation still under way counts as far as it has got.
void AnimalGenerator::SendDrop(engine::GameObject& top, float x, float y) {
  const float rotationZ = NormalizeDegrees(top.transform().rotation());
  if (core::QZMrxConfig::Instance(runtime()).delayFixTween) tapRotation_.Kill();
  // Set before sending, because SendToAll runs the call on this client at once. While it is set,
  // drags, changes and touch or mouse drops are refused.
  creatingAnimal = true;
  CreateAnimal2Args drop{{x, y, 0.0f}, QuaternionFromZ(rotationZ), animalNum};
  SendToAll(rpc::kCreateAnimal2, EncodeCreateAnimal2(drop));
}

}  // namespace zt::match
