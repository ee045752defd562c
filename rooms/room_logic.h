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
#include "rooms/log_throttle.h"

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
  // A second bucket counts bytes, so that a few large messages cannot do what many small
  // ones may not: the game sends a few KB a second, a flood of 64 KB messages far more.
  double bytesPerSecond = 128.0 * 1024;
  double burstBytes = 256.0 * 1024;
  size_t maxMessageBytes = wire::kMaxMessageBytes;
  // Seats a room may have; a create asking for more is refused. A match has two players.
  int32_t maxSeatsPerRoom = 2;
  // Encoded bytes of one property (key and value), of one player's and of the room's
  // properties. Together they keep the snapshot a joiner gets within one message.
  size_t maxPropertyBytes = wire::kMaxStringBytes + wire::kMaxNameBytes + 16;
  size_t maxPlayerPropertyBytes = 16 * 1024;
  size_t maxRoomPropertyBytes = 16 * 1024;
  size_t maxSnapshotBytes = wire::kMaxMessageBytes;
  size_t maxPropertiesPerPlayer = wire::kMaxPropertiesPerMessage;
  size_t maxPropertiesPerRoom = wire::kMaxPropertiesPerMessage;
  size_t maxObjectsPerPlayer = 64;
  // Warning lines about one session's input per second, and about all sessions' input; the
  // rest are counted, and the next line written says how many.
  int warningsPerSecond = 5;
  int warningLinesPerSecond = 100;
  // Info lines (sessions, rooms) per second: per session, and for the whole server.
  int infoLinesPerSession = 20;
  int infoLinesPerSecond = 200;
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
  uint64_t unsent = 0;    // messages too large to arrive, never sent
  uint64_t linesLeftOut = 0;  // warning and info lines held back by a budget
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
  // Greeted sessions outside any room, each with the time it came to the lobby (its hello,
  // or leaving its last room): a transport cuts those that stay there too long.
  std::vector<std::pair<double, SessionId>> LobbySessions() const;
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
  // Seats and property sizes of a new room; refuses with a failure when they are over the limits.
  bool CanCreate(Session& s, wire::Operation op, const wire::RoomOptions& options,
                 const wire::Properties& props);
  // A room join-random may enter for `s`, or nullptr.
  Room* PickJoinable(const Session& s, const wire::Properties& props);
  // Whether a join with `props` keeps the room's snapshot within one message.
  bool SnapshotFits(const Room& room, const wire::Properties& props) const;
  // The snapshot the next player to enter `room` with `props` would be sent.
  static wire::Joined JoinSnapshot(const Room& room, const wire::Properties& props, bool created);
  // The snapshot's bytes when a property map of `replaced` bytes becomes one of `added`.
  size_t SnapshotBytes(const Room& room, size_t replaced, size_t added) const;
  bool SeatsAllowed(Session& s, wire::Operation op, const wire::RoomOptions& options);
  // Why properties break a size limit (one property, or all of them over `limit`); empty when they fit.
  std::string TooLarge(const wire::Properties& props, size_t limit) const;
  // The same for a change, which must also leave the room's snapshot within one message.
  std::string ChangeTooLarge(const Room& room, const wire::Properties& current, size_t currentBytes,
                             const wire::Properties& changed, size_t limit) const;
  // A room name not yet used in the session's population.
  std::string FreeRoomName(const Session& s) const;
  Room& NewRoom(Session& s, std::string name, const wire::RoomOptions& options);
  void Enter(Session& s, Room& room, const wire::Properties& props, bool created);
  // Join an existing room by name, or report why not.
  void JoinExisting(Session& s, Room& room, wire::Operation op, const wire::Properties& props);
  void Leave(Session& s, std::string_view why);
  void RemoveRoom(Room& room);
  void UpdateJoinable(Room& room);
  Room* InRoom(Session& s, const char* what);

  void Send(SessionId to, const wire::Message& m);
  // False, with a log line, for a message too large to arrive.
  bool Fits(const wire::Message& m, std::span<const uint8_t> bytes);
  // To every player of the room but `except` (0: to all).
  void Broadcast(const Room& room, const wire::Message& m, SessionId except = 0);
  void Fail(Session& s, wire::Operation op, wire::RoomErrorCode code, std::string message);
  // The answer to a refused request: never more bytes than the request carried and a small
  // allowance, and paid from the sender's byte budget like what it sent.
  void Answer(Session& s, const wire::Message& m);
  // A warning line about a session's input, throttled per session; Drop also counts a drop.
  void Warn(Session& s, const std::string& what);
  void Drop(Session& s, const std::string& what);
  // An info line, within the session's (when given) and the server's budgets of lines.
  void Info(Session* s, std::string line);
  void RoomEvent(const Room& room, const std::string& what, Session* by = nullptr);
  static std::string Key(std::string_view version, std::string_view name);

  RoomTransport& transport_;
  engine::Log& log_;
  Clock clock_;
  RoomLimits limits_;
  RoomStats stats_;
  std::unordered_map<SessionId, std::unique_ptr<Session>> sessions_;
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;  // by version and name
  // Rooms that join-random may pick, per version: those a joiner walked out of while they
  // were still open come last, so one room that never starts a match cannot catch every
  // random joiner; then oldest first.
  using JoinOrder = std::pair<uint32_t, uint64_t>;  // abandoned joins, sequence
  std::unordered_map<std::string, std::map<JoinOrder, Room*>> joinable_;
  LogThrottle infoLines_;
  LogThrottle warningLines_;
  uint64_t roomSequence_ = 0;
};

}  // namespace zt::server
