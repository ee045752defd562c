// The room service's wire messages, shared by the client adapters and the server: one
// msgpack array per message, a type tag then fixed typed fields. Decoding checks every
// type, count and size and reports a failure instead of throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "wire/room_types.h"

namespace zt::wire {

// Raised when one side would need a message the other lacks, so such a pair fails at the
// hello with a clear refusal instead of waiting for an answer that never comes. 2: the
// one-step search JoinRandomOrCreate. 3: the connect echoes the server's cookie.
inline constexpr int32_t kProtocolVersion = 3;

// The code a transport's disconnect carries when the server ends a session itself.
inline constexpr uint32_t kClosedByServer = 1;

// Limits both sides enforce; a message over any of them is dropped whole.
inline constexpr size_t kMaxMessageBytes = 64 * 1024;
inline constexpr size_t kMaxNameBytes = 64;        // room, method, template names, property keys
inline constexpr size_t kMaxVersionBytes = 128;
inline constexpr size_t kMaxStringBytes = 4096;    // string values and messages
inline constexpr size_t kMaxArrayLength = 4096;    // elements of one array argument
inline constexpr size_t kMaxArgs = 32;
inline constexpr size_t kMaxPropertiesPerMessage = 64;
inline constexpr size_t kMaxPlayersPerSnapshot = 64;
inline constexpr int32_t kMaxRoomPlayers = 64;

// Which request a failure answers.
enum class Operation : int32_t {
  JoinRandom = 1,
  Create = 2,
  JoinOrCreate = 3,
  Join = 4,
  JoinRandomOrCreate = 5,
  kFirst = JoinRandom,
  kLast = JoinRandomOrCreate,
};

// How a field is checked when it is read; every field is written by its type alone.
enum class Rule {
  Any,
  Name,      // printable, non-empty, at most kMaxNameBytes
  RoomName,  // a name, or empty where the server may pick one
  Version,   // a name of at most kMaxVersionBytes
  Actor,     // not negative
  Seats,     // 1 to kMaxRoomPlayers
  ObjectId,  // above 0
};

// Every message lists its fields once, in wire order, in `Visit(message, field)`: encoding,
// decoding and counting all walk that list. A field is `field(name, member[, rule])`; a
// struct with a list of its own (PlayerSnapshot, and in the codec RoomOptions, Vec3 and
// Quaternion) travels as a nested array, and a list called inline (RoomState in Joined)
// puts its fields in the message's own array.

// Client to server.
struct Hello {
  static constexpr const char* kName = "Hello";
  int32_t protocol = kProtocolVersion;
  std::string version;
  static void Visit(auto& m, auto&& field) {
    field("protocol", m.protocol);
    field("version", m.version, Rule::Version);
  }
};
struct JoinRandom {
  static constexpr const char* kName = "JoinRandom";
  Properties playerProperties;
  static void Visit(auto& m, auto&& field) { field("playerProperties", m.playerProperties); }
};
// Create and join-or-create carry the same request.
struct RoomRequest {
  std::string name;
  RoomOptions options;
  Properties playerProperties;
  static void Visit(auto& m, auto&& field) {
    field("name", m.name, Rule::RoomName);
    field("options", m.options);
    field("playerProperties", m.playerProperties);
  }
};
struct CreateRoom : RoomRequest {
  static constexpr const char* kName = "CreateRoom";
};
struct JoinOrCreate : RoomRequest {
  static constexpr const char* kName = "JoinOrCreate";
};
struct JoinRoom {
  static constexpr const char* kName = "JoinRoom";
  std::string name;
  Properties playerProperties;
  static void Visit(auto& m, auto&& field) {
    field("name", m.name, Rule::Name);
    field("playerProperties", m.playerProperties);
  }
};
// Matchmaking in one step, decided by the server alone: a room join-random would take, or
// else the named room (a free name when empty). Two such requests of one population that
// arrive together therefore always end in one room. `creatorProperties` join the player's
// properties only when this request creates the room.
struct JoinRandomOrCreate {
  static constexpr const char* kName = "JoinRandomOrCreate";
  std::string name;
  RoomOptions options;
  Properties playerProperties;
  Properties creatorProperties;
  static void Visit(auto& m, auto&& field) {
    field("name", m.name, Rule::RoomName);
    field("options", m.options);
    field("playerProperties", m.playerProperties);
    field("creatorProperties", m.creatorProperties);
  }
};
struct LeaveRoom {
  static constexpr const char* kName = "LeaveRoom";
  static void Visit(auto&, auto&&) {}
};

// Server to client.
struct Welcome {
  static constexpr const char* kName = "Welcome";
  static void Visit(auto&, auto&&) {}
};
struct Refused {
  static constexpr const char* kName = "Refused";
  std::string message;
  static void Visit(auto& m, auto&& field) { field("message", m.message); }
};
struct OpFailed {
  static constexpr const char* kName = "OpFailed";
  Operation op = Operation::JoinRandom;
  RoomErrorCode code = RoomErrorCode::InvalidRequest;
  std::string message;
  static void Visit(auto& m, auto&& field) {
    field("op", m.op);
    field("code", m.code);
    field("message", m.message);
  }
};
struct PlayerSnapshot {
  int32_t actor = 0;
  Properties properties;
  static void Visit(auto& m, auto&& field) {
    field("actor", m.actor, Rule::Actor);
    field("properties", m.properties);
  }
};
// A room as both sides keep it.
struct RoomState {
  std::string name;
  int32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  Properties properties;
  static void Visit(auto& m, auto&& field) {
    field("name", m.name, Rule::Name);
    field("maxPlayers", m.maxPlayers);
    field("open", m.open);
    field("visible", m.visible);
    field("properties", m.properties);
  }
};
struct Joined {
  static constexpr const char* kName = "Joined";
  bool created = false;
  RoomState room;
  int32_t masterActor = 0;
  int32_t yourActor = 0;
  std::vector<PlayerSnapshot> players;  // join order, the joiner included
  static void Visit(auto& m, auto&& field) {
    field("created", m.created);
    RoomState::Visit(m.room, field);
    field("masterActor", m.masterActor, Rule::Actor);
    field("yourActor", m.yourActor, Rule::Actor);
    field("players", m.players);
  }
};
struct Left {
  static constexpr const char* kName = "Left";
  static void Visit(auto&, auto&&) {}
};
struct PlayerEntered {
  static constexpr const char* kName = "PlayerEntered";
  PlayerSnapshot player;
  static void Visit(auto& m, auto&& field) { field("player", m.player); }
};
struct PlayerLeft {
  static constexpr const char* kName = "PlayerLeft";
  int32_t actor = 0;
  static void Visit(auto& m, auto&& field) { field("actor", m.actor, Rule::Actor); }
};
struct MasterSwitched {
  static constexpr const char* kName = "MasterSwitched";
  int32_t actor = 0;
  static void Visit(auto& m, auto&& field) { field("actor", m.actor, Rule::Actor); }
};

// Both ways: the client's actor and owner fields are ignored, the server stamps its own.
struct PlayerProps {
  static constexpr const char* kName = "PlayerProps";
  int32_t actor = 0;
  Properties changed;
  static void Visit(auto& m, auto&& field) {
    field("actor", m.actor, Rule::Actor);
    field("changed", m.changed);
  }
};
struct RoomUpdate {
  static constexpr const char* kName = "RoomUpdate";
  bool hasOpen = false;
  bool open = true;
  bool hasVisible = false;
  bool visible = true;
  Properties changed;
  static void Visit(auto& m, auto&& field) {
    field("hasOpen", m.hasOpen);
    field("open", m.open);
    field("hasVisible", m.hasVisible);
    field("visible", m.visible);
    field("changed", m.changed);
  }
};
struct Rpc {
  static constexpr const char* kName = "Rpc";
  RpcTarget target = RpcTarget::Others;
  int32_t sender = 0;
  std::string method;
  RpcArgs args;
  static void Visit(auto& m, auto&& field) {
    field("target", m.target);
    field("sender", m.sender, Rule::Actor);
    field("method", m.method, Rule::Name);
    field("args", m.args);
  }
};
struct MirrorCreate {
  static constexpr const char* kName = "MirrorCreate";
  MirroredObject object;
  static void Visit(auto& m, auto&& field) {
    field("id", m.object.id, Rule::ObjectId);
    field("owner", m.object.ownerActor, Rule::Actor);
    field("template", m.object.templateName, Rule::Name);
    field("x", m.object.position.x);
    field("y", m.object.position.y);
    field("z", m.object.z);
    field("rotation", m.object.rotation);
  }
};
struct MirrorMove {
  static constexpr const char* kName = "MirrorMove";
  MirroredId id = 0;
  engine::Vec2 position;
  float rotation = 0.0f;
  static void Visit(auto& m, auto&& field) {
    field("id", m.id, Rule::ObjectId);
    field("x", m.position.x);
    field("y", m.position.y);
    field("rotation", m.rotation);
  }
};
struct MirrorDestroy {
  static constexpr const char* kName = "MirrorDestroy";
  MirroredId id = 0;
  static void Visit(auto& m, auto&& field) { field("id", m.id, Rule::ObjectId); }
};

// A message's tag is its position here plus one: new messages go at the end.
using Message = std::variant<Hello, JoinRandom, CreateRoom, JoinOrCreate, JoinRoom, LeaveRoom, Welcome, Refused,
                             OpFailed, Joined, Left, PlayerEntered, PlayerLeft, MasterSwitched, PlayerProps,
                             RoomUpdate, Rpc, MirrorCreate, MirrorMove, MirrorDestroy, JoinRandomOrCreate>;

// Floats of this magnitude or more are refused when read: no game value comes near, and a
// packer that writes integral floats as integers has no integer for them.
inline constexpr double kMaxFloatMagnitude = 9223372036854775808.0;  // 2^63

std::vector<uint8_t> Encode(const Message& message);
// False with `error` set when the bytes are not exactly one valid message.
bool Decode(std::span<const uint8_t> bytes, Message& out, std::string& error);

// The message's name for log lines ("Rpc", "Hello", ...).
const char* MessageName(const Message& message);

// Why a float read from a peer is refused, or nullptr when it may be kept: it must be finite
// and below kMaxFloatMagnitude.
const char* FloatProblem(double value);

// Properties merge key by key, on both sides; the count is what a merge would leave.
void MergeProperties(Properties& into, const Properties& changed);
size_t MergedCount(const Properties& current, const Properties& changed);

// Names travel into log lines: printable, non-empty and short.
bool IsValidName(std::string_view name, size_t maxBytes = kMaxNameBytes);

// Mirrored ids carry their owner's actor number in the high half.
constexpr MirroredId MakeMirroredId(int32_t owner, uint32_t sequence) {
  return static_cast<MirroredId>((static_cast<uint64_t>(static_cast<uint32_t>(owner)) << 32) | sequence);
}
constexpr int32_t MirroredIdOwner(MirroredId id) { return static_cast<int32_t>(static_cast<uint64_t>(id) >> 32); }

}  // namespace zt::wire
