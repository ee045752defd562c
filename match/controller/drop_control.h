// The active player's animal from hanging to the drop message: hanging it over the tower
// (the drop opens 0.7 s later), tap and hold rotation, dragging within reach of the ground,
// the lift out of an overlap, the three ways a drop is sent (touch, mouse, countdown), and
// the 10 s countdown. It asks the match only for what decides a drop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/tween/tween.h"
#include "match/controller/match_host.h"

namespace zt::engine {
class PhysicsWorld;
class Runtime;
}  // namespace zt::engine

namespace zt::match {

class MatchDisplay;
class MirroredObjects;

// The tower-height probe: from just above the ground, a horizontal ray from x = -5 steps up
// while it hits anything and stops after two misses. The ray's length is the animal layer's
// index, as the game has always measured the pile.
float ProbeTowerHeight(engine::PhysicsWorld& physics, float groundY);

class DropControl {
 public:
  class Host : public MatchHost {
   public:
    virtual bool myTurn() const = 0;
    virtual bool isAnimalIsStopped() const = 0;
    // The last position fix has been applied.
    virtual bool FixApplied() const = 0;
    virtual bool DropInProgress() const = 0;
    virtual bool ChangeRunning() const = 0;
    virtual float DragMinX() const = 0;
    virtual float DragMaxX() const = 0;
    virtual float publishPositionyUsingRay() = 0;
    virtual MirroredObjects* Mirror() const = 0;
    // The animal hangs: the other client and the name label hear of it.
    virtual void AnimalHung(const std::string& templateName) = 0;
    // A drop at (x, y) with the z rotation in [0, 360).
    virtual void SendDrop(float x, float y, float rotationZ) = 0;
    virtual void CheckCamera() = 0;
  };

  DropControl(Host& host, MatchDisplay& display) : host_(host), display_(display) {}
  void Attach(engine::Runtime& rt) { rt_ = &rt; }

  bool enableDropAnimal = false;
  bool publisingnow = false;
  bool doCountDown = false;
  float nowTime = 0.0f;
  float maxTime = 10.0f;
  float waitingDropAnimalTime = 0.7f;
  engine::ObjectRef topAnimalTagObject;
  float rz = 0.0f;  // z rotation of the template being hung

  static constexpr float kDragClampFactor = 0.6f;
  static constexpr float kKasanariStep = 0.01f;
  static constexpr int kKasanariMaxSteps = 20;
  static constexpr int kCountdownFrom = 10;

  // Hangs animal `animalNum` (already drawn) above the tower, mirrored on the other client.
  void Hang(int32_t animalNum);
  engine::GameObject* OwnTopAnimal() const;

  void RotateTopAnimal();
  void RotateButtonLongTapped();
  void RotateButtonLongTappedEnd();

  // The drag and the drops with the pointer already in world x; a drop returns whether a
  // drop message was sent.
  void DragTopAnimalTo(float worldX);
  bool DropTopAnimalTouch(float worldX);
  bool DropTopAnimalMouse(float worldX);
  void ForceDropTopAnimal();
  // Touch devices read the touches, every other platform the mouse.
  void InputStep();

  // Raises the animal out of any overlap, a hundredth at a time, and returns its y.
  float CheckAnimalKasanari(engine::GameObject& tAnimal);

  void CountdownStep(float dt);
  void StopCountdown();
  // The change action swaps the animal: the countdown starts over.
  void RestartCountdown() { nowTime = 0.0f; }
  // The hanging animal was destroyed elsewhere (a change action).
  void ForgetTopAnimal() {
    topAnimalTagObject.reset();
    publisingnow = false;
  }

 private:
  bool DropConditionsHold() const;
  bool DragAllowed() const;
  float ClampDragX(float worldX) const;
  float ScreenToWorldX(engine::Vec2 screen) const;
  void SendDrop(engine::GameObject& top, float x, float y);

  Host& host_;
  MatchDisplay& display_;
  engine::Runtime* rt_ = nullptr;
  uint64_t hangGeneration_ = 0;
  int shownCountdown_ = -1;
  engine::Tween tapRotation_;
  engine::Tween holdRotation_;
};

}  // namespace zt::match
