// Strict position synchronisation: the dropper streams motion snapshots of its pile, the
// other client stores them and replays them a fixed delay behind, each chain bound to the
// turn it began in; the dropper's fix ends it. Both delays come from the room creator.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "match/controller/animal_pile.h"
#include "match/controller/match_host.h"
#include "match/remote_calls.h"

namespace zt::match {

// One received motion snapshot of the dropper's pile.
struct FieldAnimalsState {
  int32_t indexnum = 0;
  std::vector<float> posXArray;
  std::vector<float> posYArray;
  std::vector<float> rotationArray;
  std::vector<engine::Vec2> velocityArray;
  std::vector<float> angularVelocityArray;
  std::vector<engine::ObjectRef> animalList;  // not filled
  std::vector<int32_t> orderList;             // not filled
};

class StrictSync {
 public:
  // What the synchronisation needs from the match around it.
  class Host : public MatchHost {
   public:
    virtual int32_t TurnCount() const = 0;
    virtual void SendSnapshot(const AnimalMotionArrays& snapshot) = 0;
  };

  StrictSync(Host& host, const AnimalPile& pile) : host_(host), pile_(pile) {}

  bool doSendingMovingAnimalState = false;
  bool doFixPosActionOpponent = false;
  std::vector<FieldAnimalsState> fieldAnimalsStateList;
  int32_t reflectAnimalStateCount = 0;
  float strictModeDelayTime = 0.8f;
  float strictModeCheckDuration = 0.6f;

  // Dropper: snapshots every check period from one delay after the drop, for this turn.
  void StartSending();
  void StopSending() { doSendingMovingAnimalState = false; }
  int32_t snapshotsSent() const { return snapshotsSent_; }

  // Receiver of the current drop: snapshots are kept from now on.
  void AcceptSnapshots() { doFixPosActionOpponent = true; }
  // A received snapshot; false when this client is not the receiver of the current drop.
  bool Intake(const AnimalMotionArrays& snapshot);
  // Replay of the stored snapshots, one per check period from one delay from now, for this turn.
  void StartReplay();
  // The fix arrived: no more snapshots are taken or replayed.
  void EndReplay() { doFixPosActionOpponent = false; }

  // At every turn start and when the dropper's pile comes to rest.
  void Reset();

 private:
  void SendStep(int32_t boundTurn);
  void ReplayStep(int32_t boundTurn);

  Host& host_;
  const AnimalPile& pile_;
  int32_t snapshotsSent_ = 0;
};

}  // namespace zt::match
