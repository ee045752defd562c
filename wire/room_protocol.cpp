/*
 * Turns room messages into msgpack bytes and back, refusing input that does not match exactly one
 * message type. One walk over a struct's field list drives counting, writing and reading, so both
 * directions keep the same order. Encode writes a tag (variant index plus one) and then the
 * fields, without checking any limit. Decode parses under size limits, picks a decoder from a
 * table by tag and lets the overloaded Read functions check each value while an error text builds
 * up from the inside out. The rest is small helpers for floats, names and properties.
 */
#include "wire/room_protocol.h"

#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <type_traits>
#include <utility>

#include <msgpack.hpp>

namespace zt::wire {

namespace {

// --- field lists ----------------------------------------------------------------------------

// What a field list is walked with when only its shape matters.
struct FieldProbe {
  void operator()(const char*, const auto&, Rule = Rule::Any) const {}
};

// Asks only whether Visit can be called with a field callback. The probe's defaulted rule lets it
// stand in for both the two-argument and the three-argument form of a field call.
template <class T>
concept HasVisit = requires(T& t) { T::Visit(t, FieldProbe{}); };

// The list of a struct that travels as an array: the struct's own, or one given here for the
// plain values of room_types.h.
template <class T>
struct FieldList;
template <HasVisit T>
struct FieldList<T> {
  static void Visit(auto& m, auto&& field) { T::Visit(m, field); }
};
template <>
struct FieldList<RoomOptions> {
  static void Visit(auto& o, auto&& field) {
    field("maxPlayers", o.maxPlayers, Rule::Seats);
    field("isOpen", o.isOpen);
    field("isVisible", o.isVisible);
    field("customProperties", o.customProperties);
  }
};
template <>
struct FieldList<Vec3> {
  static void Visit(auto& v, auto&& field) {
    field("x", v.x);
    field("y", v.y);
    field("z", v.z);
  }
};
template <>
struct FieldList<Quaternion> {
  static void Visit(auto& q, auto&& field) {
    field("x", q.x);
    field("y", q.y);
    field("z", q.z);
    field("w", q.w);
  }
};

// The primary FieldList is declared but never defined, so sizeof fails for a type without a list
// and the concept is false. A new specialisation must therefore stand above the first use of its
// type.
template <class T>
concept Described = requires { sizeof(FieldList<T>); };

// Counts by walking the list, so a list called inline adds each of its fields. Joined gives 9:
// created, five from RoomState, masterActor, yourActor and players.
template <class T>
uint32_t CountFields(const T& m) {
  uint32_t n = 0;
  FieldList<T>::Visit(m, [&n](const char*, const auto&, Rule = Rule::Any) { ++n; });
  return n;
}

// Element counts an array field may have, by element type.
struct Bounds {
  size_t min = 0;
  size_t max = kMaxArrayLength;
};
template <class T>
constexpr Bounds kBoundsOf{};
// At least one, because a Joined's player list includes the joiner; an empty list is refused.
template <>
constexpr Bounds kBoundsOf<PlayerSnapshot>{1, kMaxPlayersPerSnapshot};
template <>
constexpr Bounds kBoundsOf<RpcValue>{0, kMaxArgs};

// Property values are tagged like the first remote-call argument types.
static_assert(std::variant_size_v<PropertyValue> == 4);
static_assert(std::is_same_v<std::variant_alternative_t<3, PropertyValue>, std::variant_alternative_t<3, RpcValue>>);

// Both range marks are required: without them an enum matches neither the writer nor the reader
// for enums.
template <class E>
concept WireEnum = std::is_enum_v<E> && requires { E::kFirst; E::kLast; };

// --- encoding -------------------------------------------------------------------------------

struct ByteStream {
  std::vector<uint8_t> bytes;
  // The one member msgpack's packer needs from a stream.
  void write(const char* data, size_t size) { bytes.insert(bytes.end(), data, data + size); }
};

class Writer {
 public:
  Writer() : packer_(stream_) {}
  std::vector<uint8_t> Take() { return std::move(stream_.bytes); }

  // The array header must announce exactly the number of elements that follow, since msgpack has
  // no end mark. The extra one is the tag.
  template <class M>
  void Message(int32_t tag, const M& m) {
    packer_.pack_array(1 + CountFields(m));
    packer_.pack(tag);
    PutFields(m);
  }

  void Put(bool v) { v ? packer_.pack_true() : packer_.pack_false(); }
  void Put(int32_t v) { packer_.pack(v); }
  void Put(int64_t v) { packer_.pack(v); }
  // Always as float32: msgpack's own float packing writes integral values as integers and has
  // no integer for those past 2^64.
  void Put(float v) {
    // 0xca is msgpack's float32 marker and the four bytes follow high byte first: 1.0f has the
    // bits 0x3f800000 and goes out as ca 3f 80 00 00. Appending straight to the stream keeps the
    // order, as the packer holds back no bytes of its own.
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const uint8_t out[5] = {0xca, static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                            static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
    stream_.bytes.insert(stream_.bytes.end(), out, out + sizeof out);
  }
  void Put(const std::string& s) {
    packer_.pack_str(static_cast<uint32_t>(s.size()));
    packer_.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
  }
  template <WireEnum E>
  void Put(E e) {
    Put(static_cast<int32_t>(e));
  }
  // The map is sorted by key, so equal properties give equal bytes.
  void Put(const Properties& props) {
    packer_.pack_map(static_cast<uint32_t>(props.size()));
    for (const auto& [key, value] : props) {
      Put(key);
      Put(value);
    }
  }
  // [type index, value]
  template <class... T>
  void Put(const std::variant<T...>& v) {
    // An int32_t 7 travels as [1, 7]. The index is part of the format, so reordering a variant's
    // alternatives changes what peers read.
    packer_.pack_array(2);
    Put(static_cast<int32_t>(v.index()));
    std::visit([this](const auto& x) { Put(x); }, v);
  }
  // Flat: x0, y0, x1, y1, ...
  void Put(const std::vector<engine::Vec2>& v) {
    // The header counts numbers, not points: three points announce 6 elements.
    packer_.pack_array(static_cast<uint32_t>(v.size() * 2));
    for (const engine::Vec2& e : v) {
      Put(e.x);
      Put(e.y);
    }
  }
  template <class T>
  void Put(const std::vector<T>& v) {
    packer_.pack_array(static_cast<uint32_t>(v.size()));
    for (const T& e : v) Put(e);
  }
  template <Described T>
  void Put(const T& s) {
    packer_.pack_array(CountFields(s));
    PutFields(s);
  }

 private:
  template <class T>
  void PutFields(const T& m) {
    // Names and rules matter only to the reader and are dropped here.
    FieldList<T>::Visit(m, [this](const char*, const auto& v, Rule = Rule::Any) { Put(v); });
  }

  // Must stay declared before the packer, which is constructed on it and keeps a reference to it.
  ByteStream stream_;
  msgpack::packer<ByteStream> packer_;
};

// --- decoding -------------------------------------------------------------------------------

using Obj = msgpack::object;

// Each reader fills `out` or returns false, saying why in `why` where the type alone does not.
bool Read(const Obj& o, bool& out, Rule, std::string& why);
// The readers are declared ahead because they call one another through templates: a vector reads
// variants and a variant reads vectors, and each overload must be visible before the template that
// calls it.
bool Read(const Obj& o, int32_t& out, Rule rule, std::string& why);
bool Read(const Obj& o, int64_t& out, Rule rule, std::string& why);
bool Read(const Obj& o, float& out, Rule, std::string& why);
bool Read(const Obj& o, std::string& out, Rule rule, std::string& why);
bool Read(const Obj& o, Properties& out, Rule, std::string& why);
bool Read(const Obj& o, std::vector<engine::Vec2>& out, Rule, std::string& why);
template <WireEnum E>
bool Read(const Obj& o, E& out, Rule, std::string& why);
template <class... T>
bool Read(const Obj& o, std::variant<T...>& out, Rule, std::string& why);
template <class T>
bool Read(const Obj& o, std::vector<T>& out, Rule, std::string& why);
template <Described T>
bool Read(const Obj& o, T& out, Rule, std::string& why);

// Null for another type or a size outside the limits. The result points into `o` and lives only as
// long as the parsed message.
const msgpack::object_array* AsArray(const Obj& o, size_t minSize, size_t maxSize) {
  if (o.type != msgpack::type::ARRAY || o.via.array.size < minSize || o.via.array.size > maxSize) return nullptr;
  return &o.via.array;
}

// The fields of `m` from `a`, starting at `first`; the count must match exactly.
template <class T>
bool ReadFields(const msgpack::object_array& a, uint32_t first, T& m, std::string& error) {
  // Starts at 1 for a message, whose element 0 is the tag, and at 0 for a nested struct.
  uint32_t next = first;
  bool ok = true;
  FieldList<T>::Visit(m, [&](const char* name, auto& member, Rule rule = Rule::Any) {
    if (!ok) return;
    // A walk cannot be stopped midway, so failure is assumed until the field has been read. After
    // an early return the remaining fields are skipped and the first error stands.
    ok = false;
    if (next >= a.size) {
      error = std::string("field '") + name + "' missing";
      return;
    }
    std::string why;
    if (!Read(a.ptr[next++], member, rule, why)) {
      // Nested reasons chain up. A bad actor inside Joined ends as "Joined: field 'players'
      // invalid: field 'actor' invalid: negative actor".
      error = std::string("field '") + name + "' invalid" + (why.empty() ? "" : ": " + why);
      return;
    }
    ok = true;
  });
  if (ok && next != a.size) {
    error = "has extra fields";
    ok = false;
  }
  return ok;
}

bool ReadInt64(const Obj& o, int64_t& out) {
  if (o.type == msgpack::type::POSITIVE_INTEGER) {
    // msgpack keeps non-negative integers unsigned; a larger one would turn negative in the cast.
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
  // Range first, then narrowing: 4294967297 would otherwise arrive as 1.
  if (!ReadInt64(o, v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool Read(const Obj& o, bool& out, Rule, std::string&) {
  if (o.type != msgpack::type::BOOLEAN) return false;
  out = o.via.boolean;
  return true;
}

bool Read(const Obj& o, int32_t& out, Rule rule, std::string& why) {
  if (!ReadInt32(o, out)) return false;
  // Zero passes as an actor; only negative numbers are refused.
  if (rule == Rule::Actor && out < 0) {
    why = "negative actor";
    return false;
  }
  if (rule == Rule::Seats && (out < 1 || out > kMaxRoomPlayers)) {
    why = "seats outside 1 to " + std::to_string(kMaxRoomPlayers);
    return false;
  }
  return true;
}

bool Read(const Obj& o, int64_t& out, Rule rule, std::string& why) {
  if (!ReadInt64(o, out)) return false;
  if (rule == Rule::ObjectId && out <= 0) {
    why = "object id not above 0";
    return false;
  }
  return true;
}

// Integers are taken as floats too: other packers write an integral float as an integer.
bool Read(const Obj& o, float& out, Rule, std::string& why) {
  double d = 0.0;
  if (o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64)
    d = o.via.f64;
  else if (o.type == msgpack::type::POSITIVE_INTEGER)
    d = static_cast<double>(o.via.u64);
  else if (o.type == msgpack::type::NEGATIVE_INTEGER)
    d = static_cast<double>(o.via.i64);
  else
    return false;
  // Checked before narrowing too, because converting a double beyond float's range is undefined.
  // Anything below 2^63 lies well inside that range.
  if (const char* problem = FloatProblem(d)) {
    why = problem;
    return false;
  }
  // The limit holds for the value kept and sent on: a double just below 2^63 (or an integer
  // just below it) rounds up to 2^63 in float32, which every receiver would refuse.
  out = static_cast<float>(d);
  if (const char* problem = FloatProblem(out)) {
    why = std::string(problem) + " once rounded to float32";
    return false;
  }
  return true;
}

bool Read(const Obj& o, std::string& out, Rule rule, std::string& why) {
  // 4096 bytes for free text, 128 for a version and 64 for other names, checked before the bytes
  // are copied.
  const size_t maxBytes = rule == Rule::Any       ? kMaxStringBytes
                          : rule == Rule::Version ? kMaxVersionBytes
                                                  : kMaxNameBytes;
  if (o.type != msgpack::type::STR) return false;
  if (o.via.str.size > maxBytes) {
    why = "longer than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  out.assign(o.via.str.ptr, o.via.str.size);
  // Free text skips the character check, and an empty room name is let through; everything else
  // must pass IsValidName.
  if (rule == Rule::Any || (rule == Rule::RoomName && out.empty()) || IsValidName(out, maxBytes)) return true;
  why = "not a printable, non-empty name";
  return false;
}

// The value of a variant whose alternative is `I`.
template <class V, size_t I>
bool ReadAlternative(const Obj& o, V& out, std::string& why) {
  // Read into a local first, so `out` keeps its old value if the read fails.
  std::variant_alternative_t<I, V> value{};
  if (!Read(o, value, Rule::Any, why)) return false;
  out = std::move(value);
  return true;
}

template <class... T>
bool Read(const Obj& o, std::variant<T...>& out, Rule, std::string& why) {
  using V = std::variant<T...>;
  using Reader = bool (*)(const Obj&, V&, std::string&);
  // One reader per alternative, in index order, so a tag known only at run time selects a type
  // fixed at compile time. With RpcValue, [1, 7] gives the int32_t 7 and [2, 7] the float 7.
  static constexpr auto kReaders = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<Reader, sizeof...(I)>{&ReadAlternative<V, I>...};
  }(std::index_sequence_for<T...>());
  const auto* a = AsArray(o, 2, 2);
  int32_t tag = -1;
  if (!a || !ReadInt32(a->ptr[0], tag)) return false;
  if (tag < 0 || static_cast<size_t>(tag) >= kReaders.size()) {
    why = "unknown value type " + std::to_string(tag);
    return false;
  }
  return kReaders[static_cast<size_t>(tag)](a->ptr[1], out, why);
}

bool Read(const Obj& o, Properties& out, Rule, std::string& why) {
  if (o.type != msgpack::type::MAP || o.via.map.size > kMaxPropertiesPerMessage) return false;
  out.clear();
  for (uint32_t i = 0; i < o.via.map.size; ++i) {
    const msgpack::object_kv& kv = o.via.map.ptr[i];
    std::string key;
    PropertyValue value;
    if (!Read(kv.key, key, Rule::Name, why) || !Read(kv.val, value, Rule::Any, why)) return false;
    // emplace does not overwrite, so a repeated key fails the message instead of one value
    // silently winning.
    if (!out.emplace(std::move(key), std::move(value)).second) {
      why = "a key twice";
      return false;
    }
  }
  return true;
}

bool Read(const Obj& o, std::vector<engine::Vec2>& out, Rule, std::string& why) {
  // The limit doubles because each point takes two numbers; an odd count would leave an x without
  // its y.
  const auto* flat = AsArray(o, 0, kMaxArrayLength * 2);
  if (!flat || flat->size % 2 != 0) return false;
  out.resize(flat->size / 2);
  for (uint32_t i = 0; i < out.size(); ++i)
    if (!Read(flat->ptr[2 * i], out[i].x, Rule::Any, why) || !Read(flat->ptr[2 * i + 1], out[i].y, Rule::Any, why))
      return false;
  return true;
}

template <WireEnum E>
bool Read(const Obj& o, E& out, Rule, std::string& why) {
  int32_t v = 0;
  if (!ReadInt32(o, v)) return false;
  // Only the ends are compared, so a wire enum must have no gaps between kFirst and kLast.
  if (v < static_cast<int32_t>(E::kFirst) || v > static_cast<int32_t>(E::kLast)) {
    why = "unknown value " + std::to_string(v);
    return false;
  }
  out = static_cast<E>(v);
  return true;
}

template <class T>
bool Read(const Obj& o, std::vector<T>& out, Rule, std::string& why) {
  constexpr Bounds bounds = kBoundsOf<T>;
  const auto* a = AsArray(o, bounds.min, bounds.max);
  if (!a) return false;
  // The count has already been held to the element type's bounds, which caps this allocation.
  out.resize(a->size);
  for (uint32_t i = 0; i < a->size; ++i)
    if (!Read(a->ptr[i], out[i], Rule::Any, why)) return false;
  return true;
}

template <Described T>
bool Read(const Obj& o, T& out, Rule, std::string& why) {
  if (o.type != msgpack::type::ARRAY) return false;
  return ReadFields(o.via.array, 0, out, why);
}

// --- messages -------------------------------------------------------------------------------

template <size_t I>
using Alternative = std::variant_alternative_t<I, Message>;

template <size_t I>
bool DecodeAlternative(const msgpack::object_array& fields, Message& out, std::string& error) {
  // Decoded into a local and moved out only when complete, so a refused message leaves the
  // caller's `out` as it was.
  Alternative<I> m;
  if (!ReadFields(fields, 1, m, error)) return false;  // past the tag
  out = std::move(m);
  return true;
}

using Decoder = bool (*)(const msgpack::object_array&, Message&, std::string&);
// Built from the Message variant itself, so a type appended there gets its decoder and name
// without an edit here. Position is tag minus one.
constexpr auto kDecoders = []<size_t... I>(std::index_sequence<I...>) {
  return std::array<Decoder, sizeof...(I)>{&DecodeAlternative<I>...};
}(std::make_index_sequence<std::variant_size_v<Message>>());
constexpr auto kNames = []<size_t... I>(std::index_sequence<I...>) {
  return std::array<const char*, sizeof...(I)>{Alternative<I>::kName...};
}(std::make_index_sequence<std::variant_size_v<Message>>());

}  // namespace

std::vector<uint8_t> Encode(const Message& message) {
  Writer writer;
  // Hello is index 0 and gets tag 1; with protocol 3 and version "1.0" it travels as [1, 3,
  // "1.0"].
  std::visit([&](const auto& m) { writer.Message(static_cast<int32_t>(message.index()) + 1, m); }, message);
  return writer.Take();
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
    // Arrays may be twice kMaxArrayLength because points travel flat. Binary and extension data
    // get 0, as no field uses them. The last number limits nesting; the deepest message, Joined,
    // has five levels: message, players, snapshot, property map and value pair.
    const msgpack::unpack_limit limit(kMaxArrayLength * 2, kMaxPropertiesPerMessage, kMaxStringBytes, 0, 0, 6);
    size_t offset = 0;
    msgpack::object_handle handle =
        msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset, nullptr, nullptr, limit);
    // The parser stops after one value and sets `offset` to its end, so anything behind it shows
    // up here.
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
    // Bounds the tag before it becomes a table index; 0 and negative tags belong to no message.
    if (tag < 1 || static_cast<size_t>(tag) > kDecoders.size()) {
      error = "unknown message type " + std::to_string(tag);
      return false;
    }
    const size_t index = static_cast<size_t>(tag - 1);
    if (!kDecoders[index](root.via.array, out, error)) {
      error = std::string(kNames[index]) + ": " + error;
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

const char* FloatProblem(double value) {
  // Must come first: NaN compares false with everything and would slip past the magnitude test.
  if (!std::isfinite(value)) return "not a finite number";
  if (std::fabs(value) >= kMaxFloatMagnitude) return "a float of magnitude 2^63 or more";
  return nullptr;
}

// Adds and overwrites but never removes; keys absent from `changed` keep their values.
void MergeProperties(Properties& into, const Properties& changed) {
  for (const auto& [key, value] : changed) into.insert_or_assign(key, value);
}

// Lets a caller learn the size without merging: {a, b} with {b, c} gives 2 + 1 = 3.
size_t MergedCount(const Properties& current, const Properties& changed) {
  size_t total = current.size();
  for (const auto& kv : changed)
    if (!current.contains(kv.first)) ++total;
  return total;
}

bool IsValidName(std::string_view name, size_t maxBytes) {
  if (name.empty() || name.size() > maxBytes) return false;
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for negative values
  // below 0x20. Control characters, line breaks among them, are refused; a space passes.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace zt::wire
