// The client side of the room service that every transport shares: the connection state
// machine, the cached room and players, the checks made before anything is sent, and the
// dispatch of server messages to the listeners. A transport adds only the link beneath.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/room_service.h"
#include "wire/room_protocol.h"

namespace zt::platform {

class RoomClient : public RoomService {
 public:
  ~RoomClient() override = default;

  void AddListener(RoomServiceListener* listener) override;
  void RemoveListener(RoomServiceListener* listener) override;
  void Poll() final;

  bool Connect(std::string_view version) override;
  void Disconnect() override;
  ClientState state() const override { return state_; }
  bool IsConnected() const override { return state_ != ClientState::Disconnected; }
  bool IsConnectedAndReady() const override { return state_ == ClientState::InLobby || state_ == ClientState::InRoom; }
  bool InLobby() const override { return state_ == ClientState::InLobby; }
  bool InRoom() const override { return state_ == ClientState::InRoom; }
  const std::string& version() const override { return version_; }

  bool JoinRandomRoom() override;
  bool CreateRoom(std::string_view name, const RoomOptions& options) override;
  bool JoinOrCreateRoom(std::string_view name, const RoomOptions& options) override;
  using RoomService::JoinRandomOrCreateRoom;
  bool JoinRandomOrCreateRoom(std::string_view name, const RoomOptions& options,
                              const Properties& creatorProperties) override;
  bool JoinRoom(std::string_view name) override;
  bool LeaveRoom() override;

  const std::string& RoomName() const override { return room_.state.name; }
  int32_t PlayerCount() const override { return static_cast<int32_t>(room_.players.size()); }
  int32_t MaxPlayers() const override { return room_.state.maxPlayers; }
  bool IsOpen() const override { return room_.state.open; }
  bool IsVisible() const override { return room_.state.visible; }
  const Properties& RoomProperties() const override { return room_.state.properties; }
  bool SetOpen(bool open) override;
  bool SetVisible(bool visible) override;
  bool SetRoomProperties(const Properties& changed) override;

  int32_t LocalActorNumber() const override { return room_.localActor; }
  bool IsMasterClient() const override { return InRoom() && room_.localActor == room_.masterActor; }
  int32_t MasterClientActorNumber() const override { return room_.masterActor; }
  const Properties& LocalPlayerProperties() const override { return localProperties_; }
  bool SetLocalPlayerProperties(const Properties& changed) override;
  std::vector<RemotePlayer> Players() const override;
  const RemotePlayer* FindPlayer(int32_t actorNumber) const override;

  bool SendRpc(RpcTarget target, std::string_view methodName, const RpcArgs& args) override;

  MirroredId InstantiateMirrored(std::string_view templateName, engine::Vec2 position, float z,
                                 float rotation) override;
  bool UpdateMirrored(MirroredId id, engine::Vec2 position, float rotation) override;
  bool DestroyMirrored(MirroredId id) override;

 protected:
  explicit RoomClient(engine::Log& log) : log_(log) {}

  // The link. OpenLink starts connecting; PumpLink then reports through LinkUp, LinkReceived
  // and LinkDown. CloseLink drops the link without any report, also from inside PumpLink
  // (a listener may disconnect), after which the pump must return.
  virtual bool OpenLink() = 0;
  virtual void CloseLink() = 0;
  virtual void SendToServer(std::vector<uint8_t> bytes) = 0;
  virtual void PumpLink() = 0;

  void LinkUp();
  void LinkReceived(std::span<const uint8_t> bytes);
  void LinkDown(DisconnectCause cause);

  engine::Log& log() { return log_; }

 private:
  struct Room {
    wire::RoomState state{{}, 0, false, false, {}};
    int32_t localActor = 0;
    int32_t masterActor = 0;
    std::map<int32_t, RemotePlayer> players;
  };

  // Encodes, checks the message as the server will and sends it; false when it would be refused.
  bool Send(const wire::Message& message);
  bool Encode(const wire::Message& message, std::vector<uint8_t>& bytes);
  bool Refuse(std::string_view operation, std::string_view why);
  bool BeginJoin(std::string_view operation, const wire::Message& request);
  bool SendRoomUpdate(wire::RoomUpdate update);
  void ResetRoom();
  void ApplyMaster(int32_t actor);
  // Calls `f` on every listener registered now that is still registered when its turn comes.
  void Emit(const std::function<void(RoomServiceListener&)>& f);
  void Later(std::function<void()> event) { later_.push_back(std::move(event)); }

  void Handle(const wire::Welcome&);
  void Handle(const wire::Refused&);
  void Handle(const wire::OpFailed&);
  void Handle(const wire::Joined&);
  void Handle(const wire::Left&);
  void Handle(const wire::PlayerEntered&);
  void Handle(const wire::PlayerLeft&);
  void Handle(const wire::MasterSwitched&);
  void Handle(const wire::PlayerProps&);
  void Handle(const wire::RoomUpdate&);
  void Handle(const wire::Rpc&);
  void Handle(const wire::MirrorCreate&);
  void Handle(const wire::MirrorMove&);
  void Handle(const wire::MirrorDestroy&);
  template <class M>
  void Handle(const M& m);  // what a server never sends

  engine::Log& log_;
  ClientState state_ = ClientState::Disconnected;
  std::string version_;
  Room room_;
  Properties localProperties_;
  Properties changedWhileJoining_;
  // What the join under way adds to the local properties if it creates the room.
  Properties creatorProperties_;
  std::set<MirroredId> ownObjects_;
  uint32_t mirrorSequence_ = 0;
  std::vector<RoomServiceListener*> listeners_;
  std::deque<std::function<void()>> later_;
};

}  // namespace zt::platform
