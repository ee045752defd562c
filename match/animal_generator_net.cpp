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
  platform::RoomService* r = room();
  if (!r || !r->InRoom()) return false;
  ReceivedCallFacts facts;
  facts.senderActor = senderActor;
  facts.senderIsOtherPlayer = senderActor != r->LocalActorNumber() && r->FindPlayer(senderActor);
  facts.senderIsMaster = senderActor == r->MasterClientActorNumber();
  facts.myTurn = myTurn();
  facts.placingDrop = waitingDelayCreateAnimal;
  if (const auto why = WhyRefused(methodName, facts)) {
    runtime().log().Warning("remote call " + std::string(methodName) + " ignored: " + *why);
    return false;
  }
  return true;
}

void AnimalGenerator::OnRpc(int32_t senderActor, const std::string& methodName, const platform::RpcArgs& args) {
  if (!AcceptRemote(senderActor, methodName)) return;
  DispatchRemoteCall(*this, methodName, args, runtime().log());
}

}  // namespace zt::match
