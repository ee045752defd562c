/*
 * Runs two timer chains that book their own next step: one samples the pile's poses and speeds and
 * sends them, the other writes stored snapshots, in order of arrival, into this client's bodies.
 * Intake fills the list between them, but only once AcceptSnapshots has opened it. Reset empties
 * the list and closes both flags, so in a new turn it has to run before StartSending or
 * AcceptSnapshots, not after.
 */
#include "match/controller/strict_sync.h"

#include "engine/physics/rigidbody2d.h"

namespace zt::match {

void StrictSync::StartSending() {
  doSendingMovingAnimalState = true;
  // The turn number is captured by value, so a step left over from an earlier turn ends itself
  // even if the new turn has switched sending on again.
  const int32_t boundTurn = host_.TurnCount();
  host_.After(strictModeDelayTime, [this, boundTurn] { SendStep(boundTurn); });
}

void StrictSync::SendStep(int32_t boundTurn) {
  // A chain of an earlier turn ends here, as does one whose sending was switched off.
  if (host_.MatchEnded() || !doSendingMovingAnimalState || host_.TurnCount() != boundTurn) return;
  // With the default times, snapshots leave 0.8, 1.4 and 2.0 s after StartSending, and so on until
  // a check above fails.
  host_.After(strictModeCheckDuration, [this, boundTurn] { SendStep(boundTurn); });
  const auto placed = pile_.Placed();
  AnimalMotionArrays s;
  static_cast<AnimalPoseArrays&>(s) = pile_.CurrentPoses();
  s.velocity.resize(placed.size());
  s.angularVelocity.resize(placed.size());
  for (const PlacedAnimal& p : placed) {
    // Speeds go into the slot of the animal's index, not its place in the list, because the replay
    // reads all arrays of a snapshot by that index. A negative index turns into a huge size_t and
    // is skipped by the range test as well.
    const auto i = static_cast<size_t>(p.index);
    if (i >= placed.size()) continue;
    s.velocity[i] = p.body->velocity();
    s.angularVelocity[i] = p.body->angularVelocity();
  }
  ++snapshotsSent_;
  host_.SendSnapshot(s);
}

bool StrictSync::Intake(const AnimalMotionArrays& snapshot) {
  if (!doFixPosActionOpponent) return false;
  FieldAnimalsState state;
  state.posXArray = snapshot.posX;
  state.posYArray = snapshot.posY;
  state.rotationArray = snapshot.rotationZ;
  state.velocityArray = snapshot.velocity;
  state.angularVelocityArray = snapshot.angularVelocity;
  fieldAnimalsStateList.push_back(std::move(state));
  return true;
}

void StrictSync::StartReplay() {
  const int32_t boundTurn = host_.TurnCount();
  host_.After(strictModeDelayTime, [this, boundTurn] { ReplayStep(boundTurn); });
}

void StrictSync::ReplayStep(int32_t boundTurn) {
  if (host_.MatchEnded()) return;
  if (!doFixPosActionOpponent || host_.TurnCount() != boundTurn) return;
  const int32_t n = static_cast<int32_t>(fieldAnimalsStateList.size());
  // An empty list is polled again one period later, while a list shown to its end stops the chain:
  // with three snapshots, a count of 3 is greater than 2.
  if (n == 0) {
    host_.After(strictModeCheckDuration, [this, boundTurn] { ReplayStep(boundTurn); });
    return;
  }
  // Every snapshot so far is shown: the pile's own physics carries on until the fix.
  if (reflectAnimalStateCount > n - 1) return;
  const FieldAnimalsState& s = fieldAnimalsStateList[static_cast<size_t>(reflectAnimalStateCount)];
  for (const PlacedAnimal& p : pile_.Placed()) {
    const auto i = static_cast<size_t>(p.index);
    // An animal the snapshot does not cover keeps moving by its own physics.
    if (i >= s.posXArray.size()) continue;
    StopBody(*p.body);
    p.body->SetPosition({s.posXArray[i], s.posYArray[i]});
    p.body->SetRotation(s.rotationArray[i]);
    p.body->SetVelocity(s.velocityArray[i]);
    p.body->SetAngularVelocity(s.angularVelocityArray[i]);
  }
  ++reflectAnimalStateCount;
  if (doFixPosActionOpponent)
    host_.After(strictModeCheckDuration, [this, boundTurn] { ReplayStep(boundTurn); });
}

// The count of sent snapshots is left alone, so it adds up over the turns.
void StrictSync::Reset() {
  fieldAnimalsStateList = {};
  reflectAnimalStateCount = 0;
  doFixPosActionOpponent = false;
  doSendingMovingAnimalState = false;
}

}  // namespace zt::match
