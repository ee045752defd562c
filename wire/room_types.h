// The values that travel between a room client and the room server: remote-call arguments,
// room and player properties, room options, mirrored objects and the refusal codes. Both the
// game's room service and the server read these; nothing here knows a transport.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math.h"

namespace zt::wire {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  constexpr bool operator==(const Vec3&) const = default;
};

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
  constexpr bool operator==(const Quaternion&) const = default;
};

// One argument of a remote call: the serialiser's types, nothing else travels.
using RpcValue = std::variant<bool, int32_t, float, std::string, std::vector<int32_t>, std::vector<float>,
                              std::vector<engine::Vec2>, Vec3, Quaternion>;
using RpcArgs = std::vector<RpcValue>;

// Room and player custom properties.
using PropertyValue = std::variant<bool, int32_t, float, std::string>;
using Properties = std::map<std::string, PropertyValue, std::less<>>;

// Reads a property of type T, or `def` when it is missing or of another type.
template <class T>
T GetProperty(const Properties& props, std::string_view key, T def) {
  auto it = props.find(key);
  if (it == props.end()) return def;
  const T* v = std::get_if<T>(&it->second);
  return v ? *v : def;
}
inline std::string GetProperty(const Properties& props, std::string_view key, const char* def) {
  return GetProperty<std::string>(props, key, std::string(def));
}

struct RoomOptions {
  int32_t maxPlayers = 2;
  bool isOpen = true;
  bool isVisible = true;
  Properties customProperties;
};

// All comes back to the sender too, in order with the rest.
enum class RpcTarget : int32_t { Others, All, kFirst = Others, kLast = All };

// Why a join or create was refused.
enum class RoomErrorCode : int32_t {
  NoRoomAvailable = 1,  // join-random found no open, visible room with a free seat
  RoomFull = 2,
  RoomClosed = 3,
  RoomNotFound = 4,
  NameTaken = 5,
  InvalidRequest = 6,  // bad name or options, or the client was not where the request needs it
  NotReady = 7,        // not connected, or another operation is under way
  kFirst = NoRoomAvailable,
  kLast = NotReady,
};

// Mirrored objects: ids are unique in a room and name their owner.
using MirroredId = int64_t;

struct MirroredObject {
  MirroredId id = 0;
  int32_t ownerActor = 0;
  std::string templateName;
  engine::Vec2 position;
  float z = 0.0f;
  float rotation = 0.0f;  // degrees about z
};

}  // namespace zt::wire
