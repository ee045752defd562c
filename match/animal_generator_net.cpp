// The controller's side of the remote calls: sending to the other client or to both, and
// accepting a received call only from the other player of this room.
#include "engine/runtime.h"
#include "match/animal_generator.h"

namespace zt::match {

void AnimalGenerator::SendToOthers(std::string_view method, const platform::RpcArgs& args) {
  platform::RoomService* r = room();
  if (!r || !r->InRoom()) {
    runtime().log().Debug("AnimalGenerator: " + std::string(method) + " not sent, not in a room");
    return;
  }
  r->SendRpc(platform::RpcTarget::Others, method, args);
}

void AnimalGenerator::SendToAll(std::string_view method, const platform::RpcArgs& args) {
  // This client runs the call at once, as the sender of a call to all always has; the other
  // client runs it when it arrives.
  DispatchRemoteCall(*this, method, args, runtime().log());
  SendToOthers(method, args);
}

bool AnimalGenerator::AcceptRemote(int32_t senderActor, std::string_view methodName) const {
  engine::Log& log = runtime().log();
  platform::RoomService* r = room();
  if (!r || !r->InRoom()) return false;
  if (senderActor == r->LocalActorNumber() || !r->FindPlayer(senderActor)) {
    log.Warning("remote call " + std::string(methodName) + " ignored: sender " + std::to_string(senderActor) +
                " is not the other player");
    return false;
  }
  if (methodName == rpc::kStartGameAction && senderActor != r->MasterClientActorNumber()) {
    log.Warning("remote call StartGameAction ignored: only the room's master client starts the match");
    return false;
  }
  // The active player's own drop never comes from the other side.
  if (methodName == rpc::kCreateAnimal2 && myTurn()) {
    log.Warning("remote call CreateAnimal2 ignored: it is this client's turn");
    return false;
  }
  // One drop per turn: a second one while the first is still being placed would flip the turn twice.
  if (methodName == rpc::kCreateAnimal2 && waitingDelayCreateAnimal) {
    log.Warning("remote call CreateAnimal2 ignored: a drop is already being placed");
    return false;
  }
  return true;
}

void AnimalGenerator::OnRpc(int32_t senderActor, const std::string& methodName, const platform::RpcArgs& args) {
  if (!AcceptRemote(senderActor, methodName)) return;
  DispatchRemoteCall(*this, methodName, args, runtime().log());
}

}  // namespace zt::match
