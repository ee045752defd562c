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

inline constexpr int32_t kProtocolVersion = 1;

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
enum class Operation : int32_t { JoinRandom = 1, Create = 2, JoinOrCreate = 3, Join = 4 };

// Client to server.
struct Hello { int32_t protocol = kProtocolVersion; std::string version; };
struct JoinRandom { Properties playerProperties; };
struct CreateRoom { std::string name; RoomOptions options; Properties playerProperties; };
struct JoinOrCreate { std::string name; RoomOptions options; Properties playerProperties; };
struct JoinRoom { std::string name; Properties playerProperties; };
struct LeaveRoom {};

// Server to client.
struct Welcome {};
struct Refused { std::string message; };
struct OpFailed { Operation op = Operation::JoinRandom; RoomErrorCode code = RoomErrorCode::InvalidRequest; std::string message; };
struct PlayerSnapshot { int32_t actor = 0; Properties properties; };
// A room as both sides keep it.
struct RoomState {
  std::string name;
  int32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  Properties properties;
};
struct Joined {
  bool created = false;
  RoomState room;
  int32_t masterActor = 0;
  int32_t yourActor = 0;
  std::vector<PlayerSnapshot> players;  // join order, the joiner included
};
struct Left {};
struct PlayerEntered { PlayerSnapshot player; };
struct PlayerLeft { int32_t actor = 0; };
struct MasterSwitched { int32_t actor = 0; };

// Both ways: the client's actor and owner fields are ignored, the server stamps its own.
struct PlayerProps { int32_t actor = 0; Properties changed; };
struct RoomUpdate {
  bool hasOpen = false;
  bool open = true;
  bool hasVisible = false;
  bool visible = true;
  Properties changed;
};
struct Rpc { RpcTarget target = RpcTarget::Others; int32_t sender = 0; std::string method; RpcArgs args; };
struct MirrorCreate { MirroredObject object; };
struct MirrorMove { MirroredId id = 0; engine::Vec2 position; float rotation = 0.0f; };
struct MirrorDestroy { MirroredId id = 0; };

using Message = std::variant<Hello, JoinRandom, CreateRoom, JoinOrCreate, JoinRoom, LeaveRoom, Welcome, Refused,
                             OpFailed, Joined, Left, PlayerEntered, PlayerLeft, MasterSwitched, PlayerProps,
                             RoomUpdate, Rpc, MirrorCreate, MirrorMove, MirrorDestroy>;

std::vector<uint8_t> Encode(const Message& message);
// False with `error` set when the bytes are not exactly one valid message.
bool Decode(std::span<const uint8_t> bytes, Message& out, std::string& error);

// The message's name for log lines ("Rpc", "Hello", ...).
const char* MessageName(const Message& message);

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
