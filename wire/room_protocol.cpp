#include "wire/room_protocol.h"

#include <array>
#include <cmath>
#include <exception>
#include <utility>

#include <msgpack.hpp>

namespace zt::wire {

namespace {

// The tag of a message is its position in `Message` plus one: new messages go at the end.
template <class T, size_t I = 0>
constexpr int32_t TagOf() {
  if constexpr (std::is_same_v<T, std::variant_alternative_t<I, Message>>) {
    return static_cast<int32_t>(I) + 1;
  } else {
    return TagOf<T, I + 1>();
  }
}

// Value tags are the positions in RpcValue; properties use the first four.
constexpr int32_t kVec2ArrayTag = 6;
static_assert(std::is_same_v<std::variant_alternative_t<kVec2ArrayTag, RpcValue>, std::vector<engine::Vec2>>);
static_assert(std::variant_size_v<PropertyValue> == 4);

// --- encoding -------------------------------------------------------------------------

struct ByteStream {
  std::vector<uint8_t> bytes;
  void write(const char* data, size_t size) { bytes.insert(bytes.end(), data, data + size); }
};
using Packer = msgpack::packer<ByteStream>;

void PackString(Packer& p, std::string_view s) {
  p.pack_str(static_cast<uint32_t>(s.size()));
  p.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

void PackScalar(Packer& p, bool v) { v ? p.pack_true() : p.pack_false(); }
void PackScalar(Packer& p, int32_t v) { p.pack(v); }
void PackScalar(Packer& p, int64_t v) { p.pack(v); }
void PackScalar(Packer& p, float v) { p.pack_float(v); }
void PackScalar(Packer& p, const std::string& v) { PackString(p, v); }

void PackFloats(Packer& p, std::initializer_list<float> values) {
  p.pack_array(static_cast<uint32_t>(values.size()));
  for (float f : values) p.pack_float(f);
}

template <class V>
void PackTagged(Packer& p, const V& value) {
  p.pack_array(2);
  p.pack(static_cast<int32_t>(value.index()));
  std::visit(
      [&p](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
          p.pack_array(static_cast<uint32_t>(v.size()));
          for (int32_t i : v) p.pack(i);
        } else if constexpr (std::is_same_v<T, std::vector<float>>) {
          p.pack_array(static_cast<uint32_t>(v.size()));
          for (float f : v) p.pack_float(f);
        } else if constexpr (std::is_same_v<T, std::vector<engine::Vec2>>) {
          p.pack_array(static_cast<uint32_t>(v.size() * 2));
          for (const engine::Vec2& e : v) {
            p.pack_float(e.x);
            p.pack_float(e.y);
          }
        } else if constexpr (std::is_same_v<T, Vec3>) {
          PackFloats(p, {v.x, v.y, v.z});
        } else if constexpr (std::is_same_v<T, Quaternion>) {
          PackFloats(p, {v.x, v.y, v.z, v.w});
        } else {
          PackScalar(p, v);
        }
      },
      value);
}

void PackProps(Packer& p, const Properties& props) {
  p.pack_map(static_cast<uint32_t>(props.size()));
  for (const auto& [key, value] : props) {
    PackString(p, key);
    PackTagged(p, value);
  }
}

void PackOptions(Packer& p, const RoomOptions& o) {
  p.pack_array(4);
  p.pack(o.maxPlayers);
  PackScalar(p, o.isOpen);
  PackScalar(p, o.isVisible);
  PackProps(p, o.customProperties);
}

void PackPlayer(Packer& p, const PlayerSnapshot& s) {
  p.pack_array(2);
  p.pack(s.actor);
  PackProps(p, s.properties);
}

// A message: the tag, then each field writer in wire order.
template <class... F>
void PackMessage(Packer& p, int32_t tag, F&&... fields) {
  p.pack_array(static_cast<uint32_t>(1 + sizeof...(fields)));
  p.pack(tag);
  (fields(p), ...);
}

auto S(const std::string& v) { return [&v](Packer& p) { PackString(p, v); }; }
template <class T>
auto V(T v) { return [v](Packer& p) { PackScalar(p, v); }; }
auto P(const Properties& v) { return [&v](Packer& p) { PackProps(p, v); }; }
auto O(const RoomOptions& v) { return [&v](Packer& p) { PackOptions(p, v); }; }

void PackBody(Packer& p, const Hello& m) { PackMessage(p, TagOf<Hello>(), V(m.protocol), S(m.version)); }
void PackBody(Packer& p, const JoinRandom& m) { PackMessage(p, TagOf<JoinRandom>(), P(m.playerProperties)); }
void PackBody(Packer& p, const CreateRoom& m) {
  PackMessage(p, TagOf<CreateRoom>(), S(m.name), O(m.options), P(m.playerProperties));
}
void PackBody(Packer& p, const JoinOrCreate& m) {
  PackMessage(p, TagOf<JoinOrCreate>(), S(m.name), O(m.options), P(m.playerProperties));
}
void PackBody(Packer& p, const JoinRoom& m) { PackMessage(p, TagOf<JoinRoom>(), S(m.name), P(m.playerProperties)); }
void PackBody(Packer& p, const LeaveRoom&) { PackMessage(p, TagOf<LeaveRoom>()); }
void PackBody(Packer& p, const Welcome&) { PackMessage(p, TagOf<Welcome>()); }
void PackBody(Packer& p, const Refused& m) { PackMessage(p, TagOf<Refused>(), S(m.message)); }
void PackBody(Packer& p, const OpFailed& m) {
  PackMessage(p, TagOf<OpFailed>(), V(static_cast<int32_t>(m.op)), V(static_cast<int32_t>(m.code)), S(m.message));
}
void PackBody(Packer& p, const Joined& m) {
  const RoomState& r = m.room;
  PackMessage(p, TagOf<Joined>(), V(m.created), S(r.name), V(r.maxPlayers), V(r.open), V(r.visible),
              P(r.properties), V(m.masterActor), V(m.yourActor), [&m](Packer& q) {
                q.pack_array(static_cast<uint32_t>(m.players.size()));
                for (const auto& s : m.players) PackPlayer(q, s);
              });
}
void PackBody(Packer& p, const Left&) { PackMessage(p, TagOf<Left>()); }
void PackBody(Packer& p, const PlayerEntered& m) {
  PackMessage(p, TagOf<PlayerEntered>(), [&m](Packer& q) { PackPlayer(q, m.player); });
}
void PackBody(Packer& p, const PlayerLeft& m) { PackMessage(p, TagOf<PlayerLeft>(), V(m.actor)); }
void PackBody(Packer& p, const MasterSwitched& m) { PackMessage(p, TagOf<MasterSwitched>(), V(m.actor)); }
void PackBody(Packer& p, const PlayerProps& m) { PackMessage(p, TagOf<PlayerProps>(), V(m.actor), P(m.changed)); }
void PackBody(Packer& p, const RoomUpdate& m) {
  PackMessage(p, TagOf<RoomUpdate>(), V(m.hasOpen), V(m.open), V(m.hasVisible), V(m.visible), P(m.changed));
}
void PackBody(Packer& p, const Rpc& m) {
  PackMessage(p, TagOf<Rpc>(), V(static_cast<int32_t>(m.target)), V(m.sender), S(m.method), [&m](Packer& q) {
    q.pack_array(static_cast<uint32_t>(m.args.size()));
    for (const auto& a : m.args) PackTagged(q, a);
  });
}
void PackBody(Packer& p, const MirrorCreate& m) {
  const MirroredObject& o = m.object;
  PackMessage(p, TagOf<MirrorCreate>(), V(o.id), V(o.ownerActor), S(o.templateName), V(o.position.x),
              V(o.position.y), V(o.z), V(o.rotation));
}
void PackBody(Packer& p, const MirrorMove& m) {
  PackMessage(p, TagOf<MirrorMove>(), V(m.id), V(m.position.x), V(m.position.y), V(m.rotation));
}
void PackBody(Packer& p, const MirrorDestroy& m) { PackMessage(p, TagOf<MirrorDestroy>(), V(m.id)); }

// --- decoding -------------------------------------------------------------------------

using Obj = msgpack::object;

bool ReadInt64(const Obj& o, int64_t& out) {
  if (o.type == msgpack::type::POSITIVE_INTEGER) {
    if (o.via.u64 > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(o.via.u64);
    return true;
  }
  if (o.type == msgpack::type::NEGATIVE_INTEGER) {
    out = o.via.i64;
    return true;
  }
  return false;
}

bool ReadInt32(const Obj& o, int32_t& out) {
  int64_t v = 0;
  if (!ReadInt64(o, v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Non-finite numbers are never legitimate and would poison a receiver's physics. The packer
// writes a float with an integral value as an integer, so integers are floats here too.
bool ReadFloat(const Obj& o, float& out) {
  double d = 0.0;
  if (o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64)
    d = o.via.f64;
  else if (o.type == msgpack::type::POSITIVE_INTEGER)
    d = static_cast<double>(o.via.u64);
  else if (o.type == msgpack::type::NEGATIVE_INTEGER)
    d = static_cast<double>(o.via.i64);
  else
    return false;
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
  out = static_cast<float>(d);
  // The packer turns a whole float into an integer, and 2^64 into an out-of-range one.
  if (std::fabs(out) >= 0x1p64f) return false;
  return true;
}

bool ReadBool(const Obj& o, bool& out) {
  if (o.type != msgpack::type::BOOLEAN) return false;
  out = o.via.boolean;
  return true;
}

bool ReadString(const Obj& o, std::string& out, size_t maxBytes = kMaxStringBytes) {
  if (o.type != msgpack::type::STR || o.via.str.size > maxBytes) return false;
  out.assign(o.via.str.ptr, o.via.str.size);
  return true;
}

bool ReadName(const Obj& o, std::string& out, size_t maxBytes = kMaxNameBytes) {
  return ReadString(o, out, maxBytes) && IsValidName(out, maxBytes);
}

// A room name may be empty in a create request (the server then picks one).
bool ReadRoomName(const Obj& o, std::string& out) {
  return ReadString(o, out, kMaxNameBytes) && (out.empty() || IsValidName(out));
}

const msgpack::object_array* AsArray(const Obj& o, size_t minSize, size_t maxSize) {
  if (o.type != msgpack::type::ARRAY || o.via.array.size < minSize || o.via.array.size > maxSize) return nullptr;
  return &o.via.array;
}

template <class T, class F>
bool ReadVector(const Obj& o, std::vector<T>& out, F readOne) {
  const auto* a = AsArray(o, 0, kMaxArrayLength);
  if (!a) return false;
  out.resize(a->size);
  for (uint32_t i = 0; i < a->size; ++i)
    if (!readOne(a->ptr[i], out[i])) return false;
  return true;
}

bool ReadFixedFloats(const Obj& o, std::initializer_list<float*> outs) {
  const auto* a = AsArray(o, outs.size(), outs.size());
  if (!a) return false;
  uint32_t i = 0;
  for (float* f : outs)
    if (!ReadFloat(a->ptr[i++], *f)) return false;
  return true;
}

// [tag, payload]; `maxTag` bounds the kinds accepted (properties take scalars only).
bool ReadTagged(const Obj& o, RpcValue& out, int32_t maxTag) {
  const auto* a = AsArray(o, 2, 2);
  int32_t tag = -1;
  if (!a || !ReadInt32(a->ptr[0], tag) || tag < 0 || tag > maxTag) return false;
  const Obj& v = a->ptr[1];
  switch (tag) {
    case 0: { bool b = false; if (!ReadBool(v, b)) return false; out = b; return true; }
    case 1: { int32_t i = 0; if (!ReadInt32(v, i)) return false; out = i; return true; }
    case 2: { float f = 0; if (!ReadFloat(v, f)) return false; out = f; return true; }
    case 3: { std::string s; if (!ReadString(v, s)) return false; out = std::move(s); return true; }
    case 4: { std::vector<int32_t> x; if (!ReadVector(v, x, ReadInt32)) return false; out = std::move(x); return true; }
    case 5: { std::vector<float> x; if (!ReadVector(v, x, ReadFloat)) return false; out = std::move(x); return true; }
    case kVec2ArrayTag: {
      const auto* flat = AsArray(v, 0, kMaxArrayLength * 2);
      if (!flat || flat->size % 2 != 0) return false;
      std::vector<engine::Vec2> x(flat->size / 2);
      for (uint32_t i = 0; i < x.size(); ++i)
        if (!ReadFloat(flat->ptr[2 * i], x[i].x) || !ReadFloat(flat->ptr[2 * i + 1], x[i].y)) return false;
      out = std::move(x);
      return true;
    }
    case 7: { Vec3 x; if (!ReadFixedFloats(v, {&x.x, &x.y, &x.z})) return false; out = x; return true; }
    case 8: { Quaternion q; if (!ReadFixedFloats(v, {&q.x, &q.y, &q.z, &q.w})) return false; out = q; return true; }
    default: return false;
  }
}

bool ReadProps(const Obj& o, Properties& out) {
  if (o.type != msgpack::type::MAP || o.via.map.size > kMaxPropertiesPerMessage) return false;
  out.clear();
  for (uint32_t i = 0; i < o.via.map.size; ++i) {
    const msgpack::object_kv& kv = o.via.map.ptr[i];
    std::string key;
    RpcValue value;
    if (!ReadName(kv.key, key) || !ReadTagged(kv.val, value, 3)) return false;
    PropertyValue pv;
    switch (value.index()) {
      case 0: pv = std::get<bool>(value); break;
      case 1: pv = std::get<int32_t>(value); break;
      case 2: pv = std::get<float>(value); break;
      default: pv = std::get<std::string>(std::move(value)); break;
    }
    if (!out.emplace(std::move(key), std::move(pv)).second) return false;  // a key twice
  }
  return true;
}

bool ReadOptions(const Obj& o, RoomOptions& out) {
  const auto* a = AsArray(o, 4, 4);
  return a && ReadInt32(a->ptr[0], out.maxPlayers) && out.maxPlayers >= 1 && out.maxPlayers <= kMaxRoomPlayers &&
         ReadBool(a->ptr[1], out.isOpen) && ReadBool(a->ptr[2], out.isVisible) &&
         ReadProps(a->ptr[3], out.customProperties);
}

bool ReadActor(const Obj& o, int32_t& out) { return ReadInt32(o, out) && out >= 0; }

bool ReadPlayer(const Obj& o, PlayerSnapshot& out) {
  const auto* a = AsArray(o, 2, 2);
  return a && ReadActor(a->ptr[0], out.actor) && ReadProps(a->ptr[1], out.properties);
}

bool ReadMirroredId(const Obj& o, MirroredId& out) { return ReadInt64(o, out) && out > 0; }

template <class E>
bool ReadEnum(const Obj& o, E& out, int32_t lo, int32_t hi) {
  int32_t v = 0;
  if (!ReadInt32(o, v) || v < lo || v > hi) return false;
  out = static_cast<E>(v);
  return true;
}

// The fields after the tag, read one by one; the count must match exactly.
class Fields {
 public:
  Fields(const msgpack::object_array& a, std::string& error) : a_(a), error_(error) {}

  template <class F>
  Fields& Read(const char* field, F&& reader) {
    if (!ok_) return *this;
    if (next_ >= a_.size) return Fail(field, "missing");
    if (!reader(a_.ptr[next_++])) return Fail(field, "invalid");
    return *this;
  }
  bool Done() {
    if (ok_ && next_ != a_.size) Fail("message", "has extra fields");
    return ok_;
  }

 private:
  Fields& Fail(const char* field, const char* what) {
    ok_ = false;
    error_ = std::string("field '") + field + "' " + what;
    return *this;
  }
  const msgpack::object_array& a_;
  std::string& error_;
  uint32_t next_ = 1;  // past the tag
  bool ok_ = true;
};

// A field reader for `target` from a plain reading function.
template <class T>
auto With(bool (*reader)(const Obj&, T&), T& target) {
  return [reader, &target](const Obj& x) { return reader(x, target); };
}

bool ReadBody(Fields& f, Hello& m) {
  return f.Read("protocol", With(ReadInt32, m.protocol))
      .Read("version", [&](const Obj& o) { return ReadName(o, m.version, kMaxVersionBytes); })
      .Done();
}
bool ReadBody(Fields& f, JoinRandom& m) { return f.Read("playerProperties", With(ReadProps, m.playerProperties)).Done(); }
template <class M>
bool ReadCreateLike(Fields& f, M& m) {
  return f.Read("name", With(ReadRoomName, m.name))
      .Read("options", With(ReadOptions, m.options))
      .Read("playerProperties", With(ReadProps, m.playerProperties))
      .Done();
}
bool ReadBody(Fields& f, CreateRoom& m) { return ReadCreateLike(f, m); }
bool ReadBody(Fields& f, JoinOrCreate& m) { return ReadCreateLike(f, m); }
bool ReadBody(Fields& f, JoinRoom& m) {
  return f.Read("name", [&](const Obj& o) { return ReadName(o, m.name); })
      .Read("playerProperties", With(ReadProps, m.playerProperties))
      .Done();
}
bool ReadBody(Fields& f, LeaveRoom&) { return f.Done(); }
bool ReadBody(Fields& f, Welcome&) { return f.Done(); }
bool ReadBody(Fields& f, Refused& m) {
  return f.Read("message", [&](const Obj& o) { return ReadString(o, m.message); }).Done();
}
bool ReadBody(Fields& f, OpFailed& m) {
  return f.Read("op", [&](const Obj& o) { return ReadEnum(o, m.op, 1, 4); })
      .Read("code", [&](const Obj& o) { return ReadEnum(o, m.code, 1, 7); })
      .Read("message", [&](const Obj& o) { return ReadString(o, m.message); })
      .Done();
}
bool ReadBody(Fields& f, Joined& m) {
  RoomState& r = m.room;
  return f.Read("created", With(ReadBool, m.created))
      .Read("name", [&](const Obj& o) { return ReadName(o, r.name); })
      .Read("maxPlayers", With(ReadInt32, r.maxPlayers))
      .Read("open", With(ReadBool, r.open))
      .Read("visible", With(ReadBool, r.visible))
      .Read("properties", With(ReadProps, r.properties))
      .Read("masterActor", With(ReadActor, m.masterActor))
      .Read("yourActor", With(ReadActor, m.yourActor))
      .Read("players",
            [&](const Obj& o) {
              const auto* a = AsArray(o, 1, kMaxPlayersPerSnapshot);
              if (!a) return false;
              m.players.resize(a->size);
              for (uint32_t i = 0; i < a->size; ++i)
                if (!ReadPlayer(a->ptr[i], m.players[i])) return false;
              return true;
            })
      .Done();
}
bool ReadBody(Fields& f, Left&) { return f.Done(); }
bool ReadBody(Fields& f, PlayerEntered& m) { return f.Read("player", With(ReadPlayer, m.player)).Done(); }
bool ReadBody(Fields& f, PlayerLeft& m) { return f.Read("actor", With(ReadActor, m.actor)).Done(); }
bool ReadBody(Fields& f, MasterSwitched& m) { return f.Read("actor", With(ReadActor, m.actor)).Done(); }
bool ReadBody(Fields& f, PlayerProps& m) {
  return f.Read("actor", With(ReadActor, m.actor)).Read("changed", With(ReadProps, m.changed)).Done();
}
bool ReadBody(Fields& f, RoomUpdate& m) {
  return f.Read("hasOpen", With(ReadBool, m.hasOpen))
      .Read("open", With(ReadBool, m.open))
      .Read("hasVisible", With(ReadBool, m.hasVisible))
      .Read("visible", With(ReadBool, m.visible))
      .Read("changed", With(ReadProps, m.changed))
      .Done();
}
bool ReadBody(Fields& f, Rpc& m) {
  return f.Read("target", [&](const Obj& o) { return ReadEnum(o, m.target, 0, 1); })
      .Read("sender", With(ReadActor, m.sender))
      .Read("method", [&](const Obj& o) { return ReadName(o, m.method); })
      .Read("args",
            [&](const Obj& o) {
              const auto* a = AsArray(o, 0, kMaxArgs);
              if (!a) return false;
              m.args.resize(a->size);
              for (uint32_t i = 0; i < a->size; ++i)
                if (!ReadTagged(a->ptr[i], m.args[i], 8)) return false;
              return true;
            })
      .Done();
}
bool ReadBody(Fields& f, MirrorCreate& m) {
  MirroredObject& o = m.object;
  return f.Read("id", With(ReadMirroredId, o.id))
      .Read("owner", With(ReadActor, o.ownerActor))
      .Read("template", [&](const Obj& x) { return ReadName(x, o.templateName); })
      .Read("x", With(ReadFloat, o.position.x))
      .Read("y", With(ReadFloat, o.position.y))
      .Read("z", With(ReadFloat, o.z))
      .Read("rotation", With(ReadFloat, o.rotation))
      .Done();
}
bool ReadBody(Fields& f, MirrorMove& m) {
  return f.Read("id", With(ReadMirroredId, m.id))
      .Read("x", With(ReadFloat, m.position.x))
      .Read("y", With(ReadFloat, m.position.y))
      .Read("rotation", With(ReadFloat, m.rotation))
      .Done();
}
bool ReadBody(Fields& f, MirrorDestroy& m) { return f.Read("id", With(ReadMirroredId, m.id)).Done(); }

template <size_t I>
bool DecodeAlternative(Fields& f, Message& out) {
  std::variant_alternative_t<I, Message> m;
  if (!ReadBody(f, m)) return false;
  out = std::move(m);
  return true;
}

using Decoder = bool (*)(Fields&, Message&);
template <size_t... I>
constexpr std::array<Decoder, sizeof...(I)> MakeDecoders(std::index_sequence<I...>) {
  return {&DecodeAlternative<I>...};
}
constexpr auto kDecoders = MakeDecoders(std::make_index_sequence<std::variant_size_v<Message>>());

constexpr const char* kNames[] = {"Hello",     "JoinRandom",  "CreateRoom", "JoinOrCreate",  "JoinRoom",
                                  "LeaveRoom", "Welcome",     "Refused",    "OpFailed",      "Joined",
                                  "Left",      "PlayerEntered", "PlayerLeft", "MasterSwitched", "PlayerProps",
                                  "RoomUpdate", "Rpc",        "MirrorCreate", "MirrorMove",  "MirrorDestroy"};
static_assert(std::size(kNames) == std::variant_size_v<Message>);

}  // namespace

std::vector<uint8_t> Encode(const Message& message) {
  ByteStream stream;
  Packer packer(stream);
  std::visit([&packer](const auto& m) { PackBody(packer, m); }, message);
  return std::move(stream.bytes);
}

bool Decode(std::span<const uint8_t> bytes, Message& out, std::string& error) {
  if (bytes.empty()) {
    error = "empty message";
    return false;
  }
  if (bytes.size() > kMaxMessageBytes) {
    error = "message of " + std::to_string(bytes.size()) + " bytes is over the limit";
    return false;
  }
  // The parser throws on malformed input and on the limits; nothing leaves this function.
  try {
    const msgpack::unpack_limit limit(kMaxArrayLength * 2, kMaxPropertiesPerMessage, kMaxStringBytes, 0, 0, 6);
    size_t offset = 0;
    msgpack::object_handle handle =
        msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset, nullptr, nullptr, limit);
    if (offset != bytes.size()) {
      error = "trailing or missing bytes";
      return false;
    }
    const Obj& root = handle.get();
    int32_t tag = 0;
    if (root.type != msgpack::type::ARRAY || root.via.array.size == 0 || !ReadInt32(root.via.array.ptr[0], tag)) {
      error = "not a tagged message";
      return false;
    }
    if (tag < 1 || static_cast<size_t>(tag) > kDecoders.size()) {
      error = "unknown message type " + std::to_string(tag);
      return false;
    }
    Fields fields(root.via.array, error);
    if (!kDecoders[static_cast<size_t>(tag - 1)](fields, out)) {
      error = std::string(kNames[tag - 1]) + ": " + error;
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    error = std::string("unreadable message: ") + e.what();
  } catch (...) {
    error = "unreadable message";
  }
  return false;
}

const char* MessageName(const Message& message) { return kNames[message.index()]; }

void MergeProperties(Properties& into, const Properties& changed) {
  for (const auto& [key, value] : changed) into.insert_or_assign(key, value);
}

size_t MergedCount(const Properties& current, const Properties& changed) {
  size_t total = current.size();
  for (const auto& kv : changed)
    if (!current.contains(kv.first)) ++total;
  return total;
}

bool IsValidName(std::string_view name, size_t maxBytes) {
  if (name.empty() || name.size() > maxBytes) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace zt::wire
