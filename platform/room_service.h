// The room service as the game sees it: populations separated by a version string, rooms
// with options, properties and a master client, remote calls to the others or to all, and
// objects mirrored on every client. Operations never call a listener; every callback is
// delivered from Poll() on the thread that calls it (the main thread), in server order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "wire/room_types.h"

namespace zt::platform {

// The values the room service carries are the wire's own; the game names them from here.
using wire::GetProperty;
using wire::MirroredId;
using wire::MirroredObject;
using wire::Properties;
using wire::PropertyValue;
using wire::Quaternion;
using wire::RoomErrorCode;
using wire::RoomOptions;
using wire::RpcArgs;
using wire::RpcTarget;
using wire::RpcValue;
using wire::Vec3;

struct RemotePlayer {
  int32_t actorNumber = 0;  // 1, 2, ... in join order within the room
  bool isMasterClient = false;
  bool isLocal = false;
  Properties properties;
};

// Why a connection ended.
enum class DisconnectCause {
  ClientDisconnect,  // Disconnect() was called
  ConnectFailed,     // the server could not be reached
  Refused,           // the server turned the connection down (bad hello or version string)
  ServerDisconnect,  // the server closed the connection
  ConnectionLost,    // the link timed out or broke
};
std::string_view DisconnectCauseName(DisconnectCause cause);

std::string_view RoomErrorName(RoomErrorCode code);

enum class ClientState {
  Disconnected,
  Connecting,  // link up or hello under way
  InLobby,     // connected to the master: may join or create a room
  Joining,     // a join or create is under way
  InRoom,
  Leaving,     // LeaveRoom sent, back in the lobby once the server confirms
};
std::string_view ClientStateName(ClientState state);

// Every callback has an empty default; a listener overrides what it needs.
class RoomServiceListener {
 public:
  virtual ~RoomServiceListener() = default;
  // Connected and ready; also after leaving a room (back on the master).
  virtual void OnConnectedToMaster() {}
  // Follows every OnConnectedToMaster: the lobby is implicit.
  virtual void OnJoinedLobby() {}
  virtual void OnDisconnected(DisconnectCause) {}
  // A connection that could not be made or was lost (anything but Disconnect()); OnDisconnected follows.
  virtual void OnConnectionFailed(DisconnectCause) {}
  virtual void OnJoinRandomFailed(RoomErrorCode, const std::string& /*message*/) {}
  // Precedes OnJoinedRoom when this client made the room.
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(RoomErrorCode, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(RoomErrorCode, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const RemotePlayer&) {}
  // The player as it was; its mirrored objects were destroyed just before.
  virtual void OnPlayerLeftRoom(const RemotePlayer&) {}
  virtual void OnMasterClientSwitched(const RemotePlayer& /*newMaster*/) {}
  // Also for the local player's own changes, when the server has taken them.
  virtual void OnPlayerPropertiesUpdate(const RemotePlayer&, const Properties& /*changed*/) {}
  virtual void OnRoomPropertiesUpdate(const Properties& /*changed*/) {}
  virtual void OnRpc(int32_t /*senderActor*/, const std::string& /*methodName*/, const RpcArgs&) {}
  // The three mirrored-object events are about other players' objects; the owner keeps its own.
  virtual void OnMirroredCreated(const MirroredObject&) {}
  virtual void OnMirroredMoved(MirroredId, engine::Vec2 /*position*/, float /*rotation*/) {}
  virtual void OnMirroredDestroyed(MirroredId) {}
};

// The only way the game reaches the room service. Operations return false (with a debug
// line) when refused on the spot; a refusal by the server comes as a failure callback.
class RoomService {
 public:
  virtual ~RoomService() = default;

  // Listeners are not owned; one may remove itself (or another) inside a callback.
  virtual void AddListener(RoomServiceListener* listener) = 0;
  virtual void RemoveListener(RoomServiceListener* listener) = 0;

  // Delivers every due event to the listeners, in order, on the calling thread.
  virtual void Poll() = 0;

  // The version string is the population: clients of different versions never meet.
  virtual bool Connect(std::string_view version) = 0;
  virtual void Disconnect() = 0;
  virtual ClientState state() const = 0;
  virtual bool IsConnected() const = 0;          // any state but Disconnected
  virtual bool IsConnectedAndReady() const = 0;  // in the lobby or in a room, nothing under way
  virtual bool InLobby() const = 0;
  virtual bool InRoom() const = 0;
  virtual const std::string& version() const = 0;

  // Matchmaking: join-random takes any open, visible room of this version with a free seat.
  virtual bool JoinRandomRoom() = 0;
  // An empty name lets the server pick one.
  virtual bool CreateRoom(std::string_view name, const RoomOptions& options) = 0;
  virtual bool JoinOrCreateRoom(std::string_view name, const RoomOptions& options) = 0;
  // Matchmaking in one request the server decides at once, so two players who search the same
  // population together always end in one room: a room join-random would take, or else the
  // room `name` (a free one when empty) made with `options`. A join answers as a random join
  // (OnJoinedRoom), a creation as a create (OnCreatedRoom, OnJoinedRoom), a refusal as
  // OnCreateRoomFailed. `creatorProperties` join the local player's properties only when
  // this client creates the room.
  virtual bool JoinRandomOrCreateRoom(std::string_view name, const RoomOptions& options,
                                      const Properties& creatorProperties) = 0;
  bool JoinRandomOrCreateRoom(std::string_view name, const RoomOptions& options) {
    return JoinRandomOrCreateRoom(name, options, {});
  }
  virtual bool JoinRoom(std::string_view name) = 0;
  virtual bool LeaveRoom() = 0;

  // The current room (empty values outside a room).
  virtual const std::string& RoomName() const = 0;
  virtual int32_t PlayerCount() const = 0;
  virtual int32_t MaxPlayers() const = 0;
  virtual bool IsOpen() const = 0;
  virtual bool IsVisible() const = 0;
  virtual const Properties& RoomProperties() const = 0;
  // Room changes are the master client's alone; others are refused.
  virtual bool SetOpen(bool open) = 0;
  virtual bool SetVisible(bool visible) = 0;
  virtual bool SetRoomProperties(const Properties& changed) = 0;

  // Players. The local player's properties are kept across rooms and sent with every join.
  virtual int32_t LocalActorNumber() const = 0;  // 0 outside a room
  virtual bool IsMasterClient() const = 0;
  virtual int32_t MasterClientActorNumber() const = 0;
  virtual const Properties& LocalPlayerProperties() const = 0;
  // Merged into the local player's properties and broadcast to the room.
  virtual bool SetLocalPlayerProperties(const Properties& changed) = 0;
  // Every player of the room, the local one included, by actor number.
  virtual std::vector<RemotePlayer> Players() const = 0;
  virtual const RemotePlayer* FindPlayer(int32_t actorNumber) const = 0;

  virtual bool SendRpc(RpcTarget target, std::string_view methodName, const RpcArgs& args) = 0;

  // Mirrored objects: created and driven by their owner; 0 when refused.
  virtual MirroredId InstantiateMirrored(std::string_view templateName, engine::Vec2 position, float z,
                                         float rotation) = 0;
  virtual bool UpdateMirrored(MirroredId id, engine::Vec2 position, float rotation) = 0;
  virtual bool DestroyMirrored(MirroredId id) = 0;
};

}  // namespace zt::platform
