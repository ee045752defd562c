// The room service's rules, independent of any transport: sessions by version string,
// rooms with options, properties and a master client, relayed remote calls and mirrored
// objects. The server, never the client, says who sent what; bad or excessive input from
// a session is dropped with a log line and touches nobody else.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "wire/room_protocol.h"

namespace zt::server {

using SessionId = uint64_t;  // given by the transport, never 0

// What the logic needs of a transport.
class RoomTransport {
 public:
  virtual ~RoomTransport() = default;
  // Reliable and in order per session.
  virtual void Send(SessionId session, std::span<const uint8_t> bytes) = 0;
  // Ends the link once what was sent before has gone; the logic has already forgotten it.
  virtual void Close(SessionId session) = 0;
};

struct RoomLimits {
  // A token bucket per session: every message takes one token.
  double messagesPerSecond = 300.0;
  double burstMessages = 600.0;
  size_t maxMessageBytes = wire::kMaxMessageBytes;
  size_t maxPropertiesPerPlayer = wire::kMaxPropertiesPerMessage;
  size_t maxPropertiesPerRoom = wire::kMaxPropertiesPerMessage;
  size_t maxObjectsPerPlayer = 64;
  // Warning lines about one session's input per second; the rest are counted.
  int warningsPerSecond = 5;
};

// Seconds on a monotonic clock.
using Clock = std::function<double()>;

struct RoomInfo {
  std::string version;
  std::string name;
  int32_t playerCount = 0;
  int32_t maxPlayers = 0;
  bool open = false;
  bool visible = false;
  int32_t masterActor = 0;
  size_t objectCount = 0;
};

struct RoomStats {
  uint64_t messages = 0;  // accepted from sessions
  uint64_t dropped = 0;   // rate-limited, oversized, malformed or refused
  uint64_t relayed = 0;   // remote calls and object updates passed on (per receiver)
};

class RoomLogic {
 public:
  RoomLogic(RoomTransport& transport, engine::Log& log, Clock clock, RoomLimits limits = {});
  ~RoomLogic();
  RoomLogic(const RoomLogic&) = delete;
  RoomLogic& operator=(const RoomLogic&) = delete;

  // The transport's events.
  void OpenSession(SessionId session);
  void Receive(SessionId session, std::span<const uint8_t> bytes);
  void CloseSession(SessionId session);
  // Server side end of a session: leaves its room, forgets it and closes the link.
  void DropSession(SessionId session, std::string_view why);

  size_t sessionCount() const { return sessions_.size(); }
  // Whether the session's hello was accepted; false for a session the logic does not know.
  bool IsGreeted(SessionId session) const;
  size_t roomCount() const { return rooms_.size(); }
  std::vector<RoomInfo> Rooms() const;
  // The session of a player, for operators and tests; 0 when there is none.
  SessionId FindSession(std::string_view version, std::string_view room, int32_t actor) const;
  const RoomStats& stats() const { return stats_; }
  const RoomLimits& limits() const { return limits_; }

 private:
  struct Session;
  struct Room;

  void Handle(Session& s, const wire::Hello& m);
  void Handle(Session& s, const wire::JoinRandom& m);
  void Handle(Session& s, const wire::CreateRoom& m);
  void Handle(Session& s, const wire::JoinOrCreate& m);
  void Handle(Session& s, const wire::JoinRoom& m);
  void Handle(Session& s, const wire::JoinRandomOrCreate& m);
  void Handle(Session& s, const wire::LeaveRoom& m);
  void Handle(Session& s, const wire::PlayerProps& m);
  void Handle(Session& s, const wire::RoomUpdate& m);
  void Handle(Session& s, const wire::Rpc& m);
  void Handle(Session& s, const wire::MirrorCreate& m);
  void Handle(Session& s, const wire::MirrorMove& m);
  void Handle(Session& s, const wire::MirrorDestroy& m);
  template <class M>
  void Handle(Session& s, const M& m);  // messages only a server sends

  bool CanJoin(Session& s, wire::Operation op);
  // The room join-random gives the session, or nullptr when its population has none.
  Room* FindJoinable(const Session& s);
  // A room name not yet used in the session's population.
  std::string FreeRoomName(const Session& s) const;
  Room& NewRoom(const Session& s, std::string name, const wire::RoomOptions& options);
  void Enter(Session& s, Room& room, const wire::Properties& props, bool created);
  // Join an existing room by name, or report why not.
  void JoinExisting(Session& s, Room& room, wire::Operation op, const wire::Properties& props);
  void Leave(Session& s, std::string_view why);
  void RemoveRoom(Room& room);
  void UpdateJoinable(Room& room);
  Room* InRoom(Session& s, const char* what);

  void Send(SessionId to, const wire::Message& m);
  // To every player of the room but `except` (0: to all).
  void Broadcast(const Room& room, const wire::Message& m, SessionId except = 0);
  void Fail(Session& s, wire::Operation op, wire::RoomErrorCode code, std::string message);
  // A warning line about a session's input, throttled per session; Drop also counts a drop.
  void Warn(Session& s, const std::string& what);
  void Drop(Session& s, const std::string& what);
  void RoomEvent(const Room& room, const std::string& what);
  static std::string Key(std::string_view version, std::string_view name);

  RoomTransport& transport_;
  engine::Log& log_;
  Clock clock_;
  RoomLimits limits_;
  RoomStats stats_;
  std::unordered_map<SessionId, std::unique_ptr<Session>> sessions_;
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;  // by version and name
  // Rooms that join-random may pick, per version, oldest first.
  std::unordered_map<std::string, std::map<uint64_t, Room*>> joinable_;
  uint64_t roomSequence_ = 0;
};

}  // namespace zt::server
