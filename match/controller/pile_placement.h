// From the drop message to the next turn, on both clients: the dropper places its animal in
// the next frame and streams its pile; the receiver shows a still preview, places the animal
// one delay later and replays the dropper's snapshots. The settle check, every 0.8 s once
// armed, begins the receiver's turn or has the dropper send its final positions, which both
// clients apply one delay after they arrive.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/game_object.h"
#include "engine/math.h"
#include "match/controller/match_host.h"
#include "match/remote_calls.h"

namespace zt::engine {
class Runtime;
}

namespace zt::match {

class AnimalPile;
class DropControl;
class FallVerdict;
class MirroredObjects;
class StrictSync;

class PilePlacement {
 public:
  class Host : public MatchHost {
   public:
    virtual bool myTurn() const = 0;
    virtual void SetMyTurn(bool on) = 0;
    virtual void NextFrame(std::function<void()> step) = 0;
    virtual engine::GameObject* HangingAnimal() const = 0;
    virtual MirroredObjects* Mirror() const = 0;
    virtual float publishPositionyUsingRay() = 0;
    virtual int32_t Score() const = 0;
    // A drop arrived: the other side is alive.
    virtual void DropArrived() = 0;
    virtual void PlayDropSound() = 0;
    // One more placement: the score, its store and its label.
    virtual void CountPlacement() = 0;
    virtual void SendFix(const AnimalPoseArrays& fix) = 0;
    // The receiver of the last drop begins its turn.
    virtual void BeginOwnTurn() = 0;
  };

  PilePlacement(Host& host, AnimalPile& pile, StrictSync& sync, DropControl& drop, FallVerdict& verdict)
      : host_(host), pile_(pile), sync_(sync), drop_(drop), verdict_(verdict) {}
  void Attach(engine::Runtime& rt) { rt_ = &rt; }

  bool positionChecked = true;  // the last fix is applied; a new turn may begin
  bool isDoCheckAnimalsIsMoving = false;
  bool waitingDelayCreateAnimal = false;
  bool calledFixAnimalPositions = false;
  float publishCheckInterval = 0.8f;
  float publishDelta = 0.0f;

  // The drop message, on both clients.
  void CreateAnimal2(platform::Vec3 animalPos, platform::Quaternion floorAnimalRotation, int32_t animalSpicyNumber);
  // Each frame: the settle check on its period while armed.
  void SettleCheckStep(float dt);
  void checkAnimalsIsMoving();
  void CallFixAnimalPositions();
  void FixAnimalPositions(const AnimalPoseArrays& fix);
  // A new turn: the fix of the last one may be sent again.
  void TurnBegan() { calledFixAnimalPositions = false; }
  // A new animal hangs: no settle check until it is placed.
  void DisarmSettleCheck() { isDoCheckAnimalsIsMoving = false; }

 private:
  void PlaceAnimal(engine::Vec2 pos, float rotationZ, int32_t number, bool dropper);

  Host& host_;
  AnimalPile& pile_;
  StrictSync& sync_;
  DropControl& drop_;
  FallVerdict& verdict_;
  engine::Runtime* rt_ = nullptr;
  engine::ObjectRef previewAnimal_;  // the receiver's "TopAnimalSub"
};

}  // namespace zt::match
