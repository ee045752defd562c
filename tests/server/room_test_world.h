// A room server and its clients over one transport, for tests that must hold for every
// transport: the loopback on a virtual clock (with or without delay) and ENet on an
// ephemeral loopback port, polled from the test loop.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/enet/enet_room_service.h"
#include "platform/room_service.h"
#include "server/rooms/enet_room_server.h"
#include "server/rooms/loopback_room_service.h"

namespace zt::test {

// Everything a client heard, in order.
struct Recorder : platform::RoomServiceListener {
  struct RpcCall {
    int32_t sender;
    std::string method;
    platform::RpcArgs args;
  };
  struct Move {
    platform::MirroredId id;
    engine::Vec2 position;
    float rotation;
  };

  std::vector<std::string> events;  // names in arrival order, e.g. "joined", "entered:2"
  std::vector<platform::RoomErrorCode> failures;
  std::vector<platform::DisconnectCause> disconnects;
  std::vector<platform::RemotePlayer> entered, left, masters;
  std::vector<std::pair<platform::RemotePlayer, platform::Properties>> playerUpdates;
  std::vector<platform::Properties> roomUpdates;
  std::vector<RpcCall> rpcs;
  std::vector<platform::MirroredObject> created;
  std::vector<Move> moved;
  std::vector<platform::MirroredId> destroyed;

  size_t Count(const std::string& name) const;
  bool Has(const std::string& name) const { return Count(name) > 0; }
  std::vector<std::string> RpcMethods() const;

  void OnConnectedToMaster() override { events.push_back("connected"); }
  void OnJoinedLobby() override { events.push_back("lobby"); }
  void OnDisconnected(platform::DisconnectCause c) override {
    disconnects.push_back(c);
    events.push_back("disconnected");
  }
  void OnConnectionFailed(platform::DisconnectCause) override { events.push_back("connectionFailed"); }
  void OnJoinRandomFailed(platform::RoomErrorCode code, const std::string&) override { Failure("joinRandomFailed", code); }
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnCreateRoomFailed(platform::RoomErrorCode code, const std::string&) override { Failure("createFailed", code); }
  void OnJoinedRoom() override { events.push_back("joined"); }
  void OnJoinRoomFailed(platform::RoomErrorCode code, const std::string&) override { Failure("joinFailed", code); }
  void OnLeftRoom() override { events.push_back("leftRoom"); }
  void OnPlayerEnteredRoom(const platform::RemotePlayer& p) override {
    entered.push_back(p);
    events.push_back("entered:" + std::to_string(p.actorNumber));
  }
  void OnPlayerLeftRoom(const platform::RemotePlayer& p) override {
    left.push_back(p);
    events.push_back("left:" + std::to_string(p.actorNumber));
  }
  void OnMasterClientSwitched(const platform::RemotePlayer& p) override {
    masters.push_back(p);
    events.push_back("master:" + std::to_string(p.actorNumber));
  }
  void OnPlayerPropertiesUpdate(const platform::RemotePlayer& p, const platform::Properties& changed) override {
    playerUpdates.emplace_back(p, changed);
    events.push_back("playerProps:" + std::to_string(p.actorNumber));
  }
  void OnRoomPropertiesUpdate(const platform::Properties& changed) override {
    roomUpdates.push_back(changed);
    events.push_back("roomProps");
  }
  void OnRpc(int32_t sender, const std::string& method, const platform::RpcArgs& args) override {
    rpcs.push_back({sender, method, args});
    events.push_back("rpc:" + method);
  }
  void OnMirroredCreated(const platform::MirroredObject& o) override {
    created.push_back(o);
    events.push_back("mirrorCreated");
  }
  void OnMirroredMoved(platform::MirroredId id, engine::Vec2 pos, float rot) override {
    moved.push_back({id, pos, rot});
    events.push_back("mirrorMoved");
  }
  void OnMirroredDestroyed(platform::MirroredId id) override {
    destroyed.push_back(id);
    events.push_back("mirrorDestroyed");
  }

 private:
  void Failure(const char* name, platform::RoomErrorCode code) {
    failures.push_back(code);
    events.push_back(name);
  }
};

// A client as the game holds it, with what it heard.
struct TestClient {
  engine::Log log{"client"};
  Recorder heard;
  std::unique_ptr<platform::RoomService> service;
  // Raw bytes straight onto this client's link.
  std::function<void(std::vector<uint8_t>)> sendRaw;

  platform::RoomService* operator->() { return service.get(); }
};

enum class Transport { Loopback, LoopbackDelayed, Enet };
const char* TransportName(Transport t);
inline void PrintTo(Transport t, std::ostream* os) { *os << TransportName(t); }

// The contract's rooms seat up to three, so that the master's succession can be shown.
inline server::RoomLimits ContractLimits() {
  server::RoomLimits l;
  l.maxSeatsPerRoom = 3;
  return l;
}

class RoomTestWorld {
 public:
  virtual ~RoomTestWorld() = default;
  static std::unique_ptr<RoomTestWorld> Make(Transport transport, server::RoomLimits limits = ContractLimits());

  TestClient& AddClient();
  // One frame: the server and every client poll once.
  virtual void Step() = 0;
  // Steps until `done` holds; false when the step budget ran out first.
  bool RunUntil(const std::function<bool()>& done, int maxSteps = 3000);
  // Steps for a while with nothing to wait for (used only to show that nothing comes).
  void Settle(int steps = 30);

  virtual server::RoomLogic& logic() = 0;
  // Takes the server away (connections fail) and brings it back.
  virtual void SetServerUp(bool up) = 0;

  // Helpers that wait for the outcome and report whether it came.
  bool Connect(TestClient& c, const std::string& version);
  bool Create(TestClient& c, const std::string& name = "", platform::RoomOptions options = {});
  bool JoinRandom(TestClient& c);
  // Sends a marker call from `from` to All and waits until `to` has it: everything `from`
  // sent before has then reached `to`, or never will.
  bool Barrier(TestClient& from, TestClient& to);

  engine::Log serverLog{"server"};
  engine::LogCapture serverLines{serverLog};

 protected:
  RoomTestWorld();
  virtual std::unique_ptr<platform::RoomService> NewService(TestClient& c) = 0;
  std::vector<std::unique_ptr<TestClient>> clients_;
  int barriers_ = 0;
};

}  // namespace zt::test
