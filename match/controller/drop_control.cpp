/*
 * Carries one animal from its hanging to the drop message. Hang measures the pile, opens the drop
 * gate on one timer and creates the animal on a shorter one; InputStep then turns touches or the
 * mouse into drags and drops, and CountdownStep forces a drop when the time runs out. Touch, mouse
 * and forced drops all end in SendDrop, which hands the pose to the host. The timers outlive the
 * call that set them, so they check on firing whether they still apply.
 */
#include "match/controller/drop_control.h"

#include <cmath>
#include <cstddef>

#include "core/config/qz_mrx_config.h"
#include "core/services.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"
#include "engine/sprite_renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/interface_raycast.h"
#include "match/animals/animal_catalogue.h"
#include "match/animals/animal_draw.h"
#include "match/animals/animal_special_cases.h"
#include "match/animals/animal_templates.h"
#include "match/controller/animal_pile.h"
#include "match/controller/match_display.h"
#include "match/mirrored_objects.h"

namespace zt::match {

namespace {

constexpr float kHangingDelay = 0.2f;  // the cloud puffs first, then the animal appears
constexpr float kRotateTapDegrees = -45.0f;
constexpr float kRotateTapSeconds = 0.2f;
constexpr float kRotateHoldDegrees = -360.0f;
constexpr float kRotateHoldSeconds = 3.5f;
constexpr int kShadowSortingOrder = -10;  // the "Shadow" sorting layer while hanging

constexpr float kProbeStartAboveGround = 1.0f;
constexpr float kProbeStartX = -5.0f;
constexpr float kProbeHitStep = 0.1f;
constexpr float kProbeMissStep = 0.06f;
constexpr int kProbeMaxSteps = 4000;  // 400 m of tower: far past any real pile

bool IsTouchDevice(const platform::DeviceInfo& device) { return device.platform != platform::PlatformKind::Other; }

}  // namespace

// One miss may be a gap between animals, so only two in a row end the climb, and a hit resets the
// count. With the ground at 0, hits at 1.0 and 1.1 and misses at 1.2 and 1.26 return 1.32; over
// bare ground the result is 1.12, never the ground itself.
float ProbeTowerHeight(engine::PhysicsWorld& physics, float groundY) {
  float y = groundY + kProbeStartAboveGround;
  const float length = static_cast<float>(kAnimalLayer);
  int misses = 0;
  for (int i = 0; i < kProbeMaxSteps && misses < 2; ++i) {
    if (physics.Raycast({kProbeStartX, y}, {1.0f, 0.0f}, length)) {
      y += kProbeHitStep;
      misses = 0;
    } else {
      y += kProbeMissStep;
      ++misses;
    }
  }
  return y;
}

engine::GameObject* DropControl::OwnTopAnimal() const {
  auto go = topAnimalTagObject.lock();
  return go && !go->destroyed() ? go.get() : nullptr;
}

void DropControl::Hang(int32_t animalNum) {
  // The drop opens a moment after the call; a newer hanging animal owns the gate.
  enableDropAnimal = false;
  publisingnow = true;
  // A second Hang within the 0.7 s leaves the first timer running; that timer then finds a newer
  // number here and leaves the gate shut for the newer animal's own timer.
  const uint64_t hang = ++hangGeneration_;
  host_.After(waitingDropAnimalTime, [this, hang] {
    if (hang == hangGeneration_) enableDropAnimal = true;
  });

  doCountDown = true;
  nowTime = 0.0f;
  // -1 stands for nothing shown yet, so the next countdown step draws its number even if it equals
  // the last one.
  shownCountdown_ = -1;
  display_.ResetCountdown();

  // Hung clear of the pile by most of the animal's own size.
  const std::string templateName = AnimalTemplateName(animalNum);
  const float h = host_.publishPositionyUsingRay();
  // Without a catalogue or an entry for the template, the animal still hangs, at the bare probe
  // height and unrotated.
  float hangingHeight = h;
  rz = 0.0f;
  if (const AnimalCatalogue* catalogue = RegisteredAnimalCatalogue(*rt_))
    if (const AnimalEntry* entry = catalogue->FindByTemplate(templateName)) {
      hangingHeight = HangingHeight(h, entry->spriteExtents, entry->scale, animalNum);
      rz = entry->rz;
    }

  host_.After(kHangingDelay, [this, hangingHeight, templateName] {
    publisingnow = false;
    // The match may have ended or another animal may hang since the call; creating one now would
    // leave two top animals with a reference to only one.
    if (host_.MatchEnded() || OwnTopAnimal()) return;
    MirroredObjects* m = host_.Mirror();
    engine::GameObject* top = m ? m->InstantiateOwn(templateName, {0.0f, hangingHeight}, 0.0f, rz) : nullptr;
    if (!top) {
      rt_->log().Warning("AnimalGenerator: could not hang " + templateName);
      return;
    }
    if (auto* sprite = top->GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = kShadowSortingOrder;
    topAnimalTagObject = top->weak();
    host_.AnimalHung(templateName);
  });

  display_.PlayCloud(hangingHeight);
  host_.CheckCamera();
}

void DropControl::RotateTopAnimal() {
  engine::GameObject* top = OwnTopAnimal();
  if (!top || !host_.myTurn() || host_.MatchEnded()) return;
  display_.PlayButtonSound();
  tapRotation_ = rt_->tweens().RotateBy(*top, kRotateTapDegrees, kRotateTapSeconds).SetEase(engine::Ease::Linear);
}

void DropControl::RotateButtonLongTapped() {
  display_.TintHoldControl(true);
  engine::GameObject* top = OwnTopAnimal();
  if (!top || !host_.myTurn() || host_.MatchEnded()) return;
  // The hold loops without end, so a leftover one would add its turning to the new one.
  holdRotation_.Kill();
  holdRotation_ = rt_->tweens()
                      .RotateBy(*top, kRotateHoldDegrees, kRotateHoldSeconds)
                      .SetEase(engine::Ease::Linear)
                      .SetLoops(-1, engine::LoopType::Incremental);
}

void DropControl::RotateButtonLongTappedEnd() {
  display_.TintHoldControl(false);
  if (host_.myTurn() && OwnTopAnimal()) holdRotation_.Pause();
}

float DropControl::ClampDragX(float worldX) const { return engine::Clamp(worldX, host_.DragMinX(), host_.DragMaxX()); }

// Dragging needs the last position fix but not the open gate or a resting pile, which only
// DropConditionsHold asks for. The player can therefore aim while the drop is still closed.
bool DropControl::DragAllowed() const {
  return host_.myTurn() && OwnTopAnimal() && host_.FixApplied() && !host_.DropInProgress() && !host_.ChangeRunning() &&
         !host_.MatchEnded();
}

void DropControl::DragTopAnimalTo(float worldX) {
  if (!DragAllowed()) return;
  engine::GameObject* top = OwnTopAnimal();
  const engine::Vec2 p = top->transform().position();
  top->transform().SetPosition({ClampDragX(worldX), p.y});
}

bool DropControl::DropConditionsHold() const {
  return host_.myTurn() && !host_.MatchEnded() && host_.isAnimalIsStopped() && enableDropAnimal &&
         !host_.DropInProgress() && !host_.ChangeRunning() && OwnTopAnimal();
}

bool DropControl::DropTopAnimalTouch(float worldX) {
  if (!DropConditionsHold()) return false;
  engine::GameObject* top = OwnTopAnimal();
  // Shut before anything is sent, so a second release cannot send the same animal again; the timer
  // of the next Hang opens it.
  enableDropAnimal = false;
  const float x = ClampDragX(worldX);
  top->transform().SetPosition({x, top->transform().position().y});
  // The lift comes after the move here, so it clears overlaps at the x that is sent.
  const float y = CheckAnimalKasanari(*top);
  SendDrop(*top, x, y);
  return true;
}

bool DropControl::DropTopAnimalMouse(float worldX) {
  if (!DropConditionsHold()) return false;
  engine::GameObject* top = OwnTopAnimal();
  enableDropAnimal = false;
  doCountDown = false;
  nowTime = 0.0f;
  // The mouse lifts where the animal hangs, then moves it to the tenth below the pointer.
  const float y = CheckAnimalKasanari(*top);
  // Clamped first, then rounded down, not to the nearest: 1.27 becomes 1.2 and -1.27 becomes -1.3.
  const float x = std::floor(ClampDragX(worldX) * 10.0f) / 10.0f;
  top->transform().SetPosition({x, y});
  SendDrop(*top, x, y);
  return true;
}

// Sends the animal from where it hangs, without the gate, the clamp or the lift of the pointer
// drops, since no pointer chose a place.
void DropControl::ForceDropTopAnimal() {
  engine::GameObject* top = OwnTopAnimal();
  if (!top || host_.MatchEnded()) return;
  const engine::Vec2 p = top->transform().position();
  SendDrop(*top, p.x, p.y);
}

// The collider is switched on as a trigger just for the overlap query, so the test pushes nothing,
// and is left off afterwards. An animal that overlaps for three steps rises by 0.03; after 20
// steps, 0.2 in all, the lift gives up and returns the height reached. Without a collider the
// height stays as it is.
float DropControl::CheckAnimalKasanari(engine::GameObject& tAnimal) {
  auto* collider = tAnimal.GetComponent<engine::Collider2D>();
  if (!collider) return tAnimal.transform().position().y;
  engine::PhysicsWorld& physics = rt_->physics();
  collider->SetEnabled(true);
  collider->SetTrigger(true);
  for (int i = 0; i < kKasanariMaxSteps; ++i) {
    if (physics.OverlapCollider(*collider).empty()) break;
    tAnimal.transform().Translate({0.0f, kKasanariStep});
  }
  collider->SetTrigger(false);
  collider->SetEnabled(false);
  return tAnimal.transform().position().y;
}

void DropControl::SendDrop(engine::GameObject& top, float x, float y) {
  // Brought into the range the host expects: one tap from 0 gives -45, sent as 315.
  const float rotationZ = NormalizeDegrees(top.transform().rotation());
  // A tap rotation still turning would otherwise move the pose after it was sent.
  if (core::QZMrxConfig::Instance(*rt_).delayFixTween) tapRotation_.Kill();
  host_.SendDrop(x, y, rotationZ);
}

float DropControl::ScreenToWorldX(engine::Vec2 screen) const {
  const engine::Camera* camera = engine::Camera::Main(*rt_);
  return camera ? camera->ScreenToWorldPoint(screen).x : screen.x;
}

void DropControl::InputStep() {
  engine::Runtime& rt = *rt_;
  const engine::Input& in = rt.input();
  if (IsTouchDevice(core::DeviceOf(rt))) {
    if (in.touchCount() == 0) return;
    const engine::Touch& t0 = in.touches()[0];
    if (t0.phase == engine::TouchPhase::Moved && host_.myTurn() && OwnTopAnimal()) {
      // With two fingers down the higher one steers.
      engine::Vec2 pointer = t0.position;
      if (in.touchCount() >= 2 && in.touches()[1].position.y > pointer.y) pointer = in.touches()[1].position;
      if (!engine::IsPointerOverInterface(rt, t0.position)) DragTopAnimalTo(ScreenToWorldX(pointer));
    }
    // Only the first touch drops, and a release over the interface does not, so lifting a finger
    // from a button keeps the animal hanging.
    if (t0.phase == engine::TouchPhase::Ended && !engine::IsPointerOverInterface(rt, t0.position))
      DropTopAnimalTouch(ScreenToWorldX(t0.position));
    return;
  }
  const engine::Vec2 mouse = in.mousePosition();
  if (in.GetMouseButton(0) && !engine::IsPointerOverInterface(rt, mouse)) DragTopAnimalTo(ScreenToWorldX(mouse));
  if (in.GetMouseButtonUp(0) && !engine::IsPointerOverInterface(rt, mouse)) DropTopAnimalMouse(ScreenToWorldX(mouse));
}

void DropControl::CountdownStep(float dt) {
  // Time stands still during a change, so the swap costs the player none of the countdown.
  if (!doCountDown || host_.ChangeRunning()) return;
  nowTime += dt;
  if (nowTime > maxTime) {
    display_.ClearCountdown();
    nowTime = 0.0f;
    shownCountdown_ = -1;
    if (OwnTopAnimal() && !host_.DropInProgress() && !host_.ChangeRunning()) ForceDropTopAnimal();
    return;
  }
  // Counts from 10 whatever the limit is, as the players know it.
  const int shown = kCountdownFrom - static_cast<int>(nowTime);
  if (shown == shownCountdown_) return;
  shownCountdown_ = shown;
  display_.ShowCountdown(shown);
}

void DropControl::StopCountdown() {
  nowTime = 0.0f;
  doCountDown = false;
  shownCountdown_ = -1;
  display_.ClearCountdown();
}

}  // namespace zt::match
