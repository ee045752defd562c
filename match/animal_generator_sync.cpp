// Strict position synchronisation: the dropper's motion snapshots, the receiver's intake and
// its delayed replay bound to the turn, and the reset at every turn start.
#include "engine/component_extension.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "match/animal_generator.h"
#include "match/animal_generator_internal.h"

namespace zt::match {

namespace {
using engine::ComponentExtension::DelayMethod;
}  // namespace

void AnimalGenerator::SendMotionSnapshot(int32_t boundTurn) {
  // A chain of an earlier turn ends here, as does one whose sending was switched off.
  if (isGameEnded || !doSendingMovingAnimalState || turnCount != boundTurn) return;
  DelayMethod(*this, strictModeCheckDuration, [this, boundTurn] { SendMotionSnapshot(boundTurn); });
  const auto placed = PlacedAnimals();
  AnimalMotionArrays s;
  static_cast<AnimalPoseArrays&>(s) = CurrentPoses();
  s.velocity.resize(placed.size());
  s.angularVelocity.resize(placed.size());
  for (const Placed& p : placed) {
    const auto i = static_cast<size_t>(p.index);
    if (i >= placed.size()) continue;
    s.velocity[i] = p.body->velocity();
    s.angularVelocity[i] = p.body->angularVelocity();
  }
  ++snapshotsSent_;
  SendToAll(rpc::kReceiveAnimalPosAndVeloOthers, EncodeMotionSnapshot(s));
}

void AnimalGenerator::ReceiveAnimalPosAndVeloOthers(const AnimalMotionArrays& snapshot) {
  if (isGameEnded) return;
  watchdogs_.OpponentHeard();
  if (!doFixPosActionOpponent) return;  // not the receiver of the current drop
  FieldAnimalsState state;
  state.posXArray = snapshot.posX;
  state.posYArray = snapshot.posY;
  state.rotationArray = snapshot.rotationZ;
  state.velocityArray = snapshot.velocity;
  state.angularVelocityArray = snapshot.angularVelocity;
  fieldAnimalsStateList.push_back(std::move(state));
}

void AnimalGenerator::ReplayStep(int32_t boundTurn) {
  if (isGameEnded) return;
  if (!doFixPosActionOpponent || turnCount != boundTurn) return;
  const int32_t n = static_cast<int32_t>(fieldAnimalsStateList.size());
  if (n == 0) {
    DelayMethod(*this, strictModeCheckDuration, [this, boundTurn] { ReplayStep(boundTurn); });
    return;
  }
  // Every snapshot so far is shown: the pile's own physics carries on until the fix.
  if (reflectAnimalStateCount > n - 1) return;
  const FieldAnimalsState& s = fieldAnimalsStateList[static_cast<size_t>(reflectAnimalStateCount)];
  for (const Placed& p : PlacedAnimals()) {
    const auto i = static_cast<size_t>(p.index);
    if (i >= s.posXArray.size()) continue;
    detail::StopBody(*p.body);
    p.body->SetPosition({s.posXArray[i], s.posYArray[i]});
    p.body->SetRotation(s.rotationArray[i]);
    p.body->SetVelocity(s.velocityArray[i]);
    p.body->SetAngularVelocity(s.angularVelocityArray[i]);
  }
  ++reflectAnimalStateCount;
  if (doFixPosActionOpponent)
    DelayMethod(*this, strictModeCheckDuration, [this, boundTurn] { ReplayStep(boundTurn); });
}

void AnimalGenerator::ResetStrictSyncState() {
  fieldAnimalsStateList = {};
  reflectAnimalStateCount = 0;
  doFixPosActionOpponent = false;
  doSendingMovingAnimalState = false;
}

}  // namespace zt::match
