// The controller's side of strict synchronisation: snapshots in, snapshots out, and the
// timed steps of the chains.
#include "engine/component_extension.h"
#include "match/animal_generator.h"

namespace zt::match {

void AnimalGenerator::ReceiveAnimalPosAndVeloOthers(const AnimalMotionArrays& snapshot) {
  if (isGameEnded) return;
  // The sender hears its own snapshots too; either way the other side is alive.
  watchdogs_.OpponentHeard();
  sync_.Intake(snapshot);
}

void AnimalGenerator::After(float seconds, std::function<void()> step) {
  engine::ComponentExtension::DelayMethod(*this, seconds, std::move(step));
}

void AnimalGenerator::SendSnapshot(const AnimalMotionArrays& snapshot) {
  SendToAll(rpc::kReceiveAnimalPosAndVeloOthers, EncodeMotionSnapshot(snapshot));
}

}  // namespace zt::match
