// The room service's wire format: every message survives the trip, and the decoder turns
// down anything a well-behaved peer would never send, without throwing or crashing.
#include "wire/room_protocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <random>

namespace zt::wire {
namespace {

// Messages are encoded to msgpack bytes and decoded back, and Decode reports through its result,
// the filled message and an error text. Samples supplies one filled message for each type, and
// both the round-trip test and the random-damage test draw on it. Bad values that the message
// types can hold are sent through Encode itself, while bytes it would not produce are written by
// hand. The order of the list matters, since one test picks the Rpc by its position.
std::vector<Message> Samples() {
  Properties props{{"userName", std::string("No name")}, {"rating", 1500}, {"StrictModeDelayTime", 0.8f},
                   {"StrictMode2", true}};
  RoomOptions options{2, true, false, props};
  Joined joined{true, {"abcdefghijklmno", 2, false, true, props}, 1, 2, {{1, props}, {2, {}}}};
  RoomUpdate update{true, false, true, true, {{"Stage", std::string("")}}};
  Rpc rpc{RpcTarget::All, 2, "FixAnimalPositions",
          {std::vector<int32_t>{0, 1, 2}, std::vector<float>{0.1f, -2.0f, 3.5f}, std::vector<float>{},
           std::vector<engine::Vec2>{{0.5f, -0.5f}}, Vec3{1, 2, 0}, Quaternion{0, 0, 0.38268343f, 0.9238795f},
           false, int32_t{-7}, std::string("")}};
  return {
      Hello{kProtocolVersion, "ZipTumble10_Season7_midhigh"},
      JoinRandom{props},
      CreateRoom{"", options, props},
      JoinOrCreate{"room", options, {}},
      JoinRoom{"room", props},
      LeaveRoom{},
      Welcome{},
      Refused{"protocol 9 is not spoken here"},
      OpFailed{Operation::JoinOrCreate, RoomErrorCode::RoomFull, "full"},
      joined,
      Left{},
      PlayerEntered{{2, props}},
      PlayerLeft{2},
      MasterSwitched{2},
      PlayerProps{1, props},
      update,
      rpc,
      MirrorCreate{{MakeMirroredId(2, 7), 2, "animal42", {0.0f, 6.5f}, 0.0f, 359.5f}},
      MirrorMove{MakeMirroredId(2, 7), {-1.25f, 6.5f}, 12.0f},
      MirrorDestroy{MakeMirroredId(2, 7)},
      JoinRandomOrCreate{"abcdefghijklmno", options, props, {{"gameplayid", std::string("xyz")}}},
  };
}

TEST(RoomProtocol, EveryMessageSurvivesTheTrip) {
  const auto samples = Samples();
  // A message type added to the variant without a sample stops the test here, so it cannot go
  // untested.
  ASSERT_EQ(samples.size(), std::variant_size_v<Message>) << "a sample of each message type";
  for (const Message& m : samples) {
    SCOPED_TRACE(MessageName(m));
    const std::vector<uint8_t> bytes = Encode(m);
    Message back;
    std::string error;
    ASSERT_TRUE(Decode(bytes, back, error)) << error;
    EXPECT_EQ(back.index(), m.index());
    // Messages are compared through their bytes, which covers every type without needing an
    // equality for each.
    EXPECT_EQ(Encode(back), bytes);
  }
  Message back;
  std::string error;
  // Sample 16 is the Rpc. Its arguments are also compared by value, because a loss that Encode
  // repeats on both passes would leave the bytes equal. A sample inserted before it shifts this
  // index.
  ASSERT_TRUE(Decode(Encode(samples[16]), back, error));
  EXPECT_EQ(std::get<Rpc>(back).args, std::get<Rpc>(samples[16]).args);
}

TEST(RoomProtocol, MirroredIdsNameTheirOwner) {
  // The owner can be read from the id alone, and two owners using the same number 1 still get
  // different ids.
  EXPECT_EQ(MirroredIdOwner(MakeMirroredId(3, 1)), 3);
  EXPECT_NE(MakeMirroredId(3, 1), MakeMirroredId(4, 1));
  // Even the largest 32-bit number must leave the id above zero, since the decoder refuses an
  // object id of 0.
  EXPECT_GT(MakeMirroredId(1, 0xffffffffu), 0);
}

TEST(RoomProtocol, AStringLiteralIsAStringProperty) {
  // A string literal is a pointer, which converts to bool by a built-in conversion. Without care
  // the variant could hold true in place of the text.
  const PropertyValue v = "No name";
  EXPECT_TRUE(std::holds_alternative<std::string>(v));
  EXPECT_EQ(GetProperty(Properties{{"k", "x"}}, "k", "d"), "x");
  EXPECT_EQ(GetProperty(Properties{{"k", 5}}, "k", "d"), "d") << "another type reads as the default";
  // A missing key gives the default, just as a value of another type does.
  EXPECT_EQ(GetProperty(Properties{}, "rating", 1500), 1500);
}

struct Rejected {
  const char* name;
  Message message;
};

TEST(RoomProtocol, ValuesAPeerMustNotSendAreRejected) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Wraps the arguments in a call that is otherwise valid, so that they are the only reason for a
  // refusal.
  const auto call = [](RpcArgs args) { return Rpc{RpcTarget::Others, 0, "M", std::move(args)}; };
  RoomOptions noSeats;
  noSeats.maxPlayers = 0;
  RoomOptions tooMany;
  tooMany.maxPlayers = kMaxRoomPlayers + 1;
  Properties crowd;
  // The loop runs up to and including the limit, which gives exactly one property too many. The
  // numbered keys keep them distinct, as equal ones would collapse in the map.
  for (size_t i = 0; i <= kMaxPropertiesPerMessage; ++i) crowd["k" + std::to_string(i)] = int32_t{1};
  // Each case breaks one rule, and the length and count cases go over their limit by just one, so
  // a limit that is off by one shows up here.
  const Rejected cases[] = {
      {"nan float", call({nan})},
      {"infinite float in an array", call({std::vector<float>{1.0f, inf}})},
      {"nan in a vector", call({Vec3{0, nan, 0}})},
      {"nan position", MirrorMove{MakeMirroredId(1, 1), {nan, 0}, 0}},
      {"too many arguments", call(RpcArgs(kMaxArgs + 1, int32_t{0}))},
      {"array too long", call({std::vector<int32_t>(kMaxArrayLength + 1, 0)})},
      {"string too long", call({std::string(kMaxStringBytes + 1, 'x')})},
      {"empty method", Rpc{RpcTarget::Others, 0, "", {}}},
      {"control character in a name", JoinRoom{"a\tb", {}}},
      {"version too long", Hello{kProtocolVersion, std::string(kMaxVersionBytes + 1, 'v')}},
      {"empty version", Hello{kProtocolVersion, ""}},
      {"no seats", CreateRoom{"r", noSeats, {}}},
      {"too many seats", CreateRoom{"r", tooMany, {}}},
      {"too many properties", PlayerProps{0, crowd}},
      {"empty property key", PlayerProps{0, {{"", 1}}}},
      {"negative actor", PlayerLeft{-1}},
      {"zero object id", MirrorDestroy{0}},
      {"empty join name", JoinRoom{"", {}}},
  };
  for (const Rejected& c : cases) {
    SCOPED_TRACE(c.name);
    Message out;
    std::string error;
    // Encode writes these values without complaint, so the refusal has to come from the receiving
    // side.
    EXPECT_FALSE(Decode(Encode(c.message), out, error));
    EXPECT_FALSE(error.empty());
  }
}

// A peer's float is kept only when it is finite and below 2^63: past 2^64 a packer that writes
// integral floats as integers (msgpack's own) has no integer for it.
TEST(RoomProtocol, FloatsFromAPeerAreFiniteAndBelowTwoToTheSixtyThree) {
  struct Case {
    const char* name;
    float value;
    const char* problem;  // nullptr: accepted
  };
  // A power of two is exact in float32. The spacing just below it is 2^39, so the next smaller
  // float is 2^63 - 2^39, the largest magnitude accepted.
  const float twoTo63 = 9223372036854775808.0f;
  // The bound is the same for both signs: -2^63 is refused even though it would fit a signed
  // 64-bit integer. Infinities and NaN get their own message, while zero's sign and the tiniest
  // values must pass.
  const Case cases[] = {
      {"2^64", 18446744073709551616.0f, "magnitude 2^63"},
      {"-2^64", -18446744073709551616.0f, "magnitude 2^63"},
      {"2^63", twoTo63, "magnitude 2^63"},
      {"-2^63", -twoTo63, "magnitude 2^63"},
      {"1e30", 1e30f, "magnitude 2^63"},
      {"largest finite float", std::numeric_limits<float>::max(), "magnitude 2^63"},
      {"nan", std::numeric_limits<float>::quiet_NaN(), "not a finite number"},
      {"infinity", std::numeric_limits<float>::infinity(), "not a finite number"},
      {"-infinity", -std::numeric_limits<float>::infinity(), "not a finite number"},
      {"the float just below 2^63", std::nextafter(twoTo63, 0.0f), nullptr},
      {"an integral float", 3.0f, nullptr},
      {"negative zero", -0.0f, nullptr},
      {"the smallest subnormal", std::numeric_limits<float>::denorm_min(), nullptr},
  };
  // Every place a float travels.
  const std::pair<const char*, Message (*)(float)> carriers[] = {
      {"argument", [](float f) -> Message { return Rpc{RpcTarget::Others, 0, "M", {f}}; }},
      {"array", [](float f) -> Message { return Rpc{RpcTarget::Others, 0, "M", {std::vector<float>{0.5f, f}}}; }},
      {"2D vector", [](float f) -> Message { return Rpc{RpcTarget::All, 0, "M", {std::vector<engine::Vec2>{{f, 1}}}}; }},
      {"rotation", [](float f) -> Message { return Rpc{RpcTarget::All, 0, "M", {Quaternion{0, 0, 0, f}}}; }},
      {"property", [](float f) -> Message { return PlayerProps{0, {{"StrictModeDelayTime", f}}}; }},
      {"position", [](float f) -> Message { return MirrorMove{MakeMirroredId(1, 1), {0, f}, 0}; }},
      {"depth", [](float f) -> Message { return MirrorCreate{{MakeMirroredId(1, 1), 1, "animal1", {}, f, 0}}; }},
  };
  // Every value goes through every carrier, 13 by 7 or 91 combinations, so a float field that
  // skips the check is named in the trace.
  for (const Case& c : cases) {
    for (const auto& [where, make] : carriers) {
      SCOPED_TRACE(std::string(c.name) + " as " + where);
      const std::vector<uint8_t> bytes = Encode(make(c.value));
      Message out;
      std::string error;
      if (c.problem) {
        EXPECT_FALSE(Decode(bytes, out, error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
      } else {
        ASSERT_TRUE(Decode(bytes, out, error)) << error;
        // Bytes are compared because -0.0f equals 0.0f as a value, and a lost sign would go
        // unnoticed.
        EXPECT_EQ(Encode(out), bytes) << "kept exactly, sign and all";
      }
    }
  }
}

// Bounds of enumerations come from the enumerations themselves.
TEST(RoomProtocol, EnumValuesPastTheirEnumAreRefused) {
  // The argument serves only to pass the enumeration's type. The bounds come from kFirst and
  // kLast, so a value added to an enumeration must move them along.
  const auto last = [](auto e) { return static_cast<int32_t>(decltype(e)::kLast); };
  const auto first = [](auto e) { return static_cast<int32_t>(decltype(e)::kFirst); };
  struct Case {
    const char* name;
    Message message;
    bool accepted;
  };
  // The last valid values are included to show that the bound itself is accepted, and the refused
  // ones lie exactly one step outside.
  const Case cases[] = {
      {"last operation", OpFailed{static_cast<Operation>(last(Operation{})), RoomErrorCode::RoomFull, ""}, true},
      {"operation past the last", OpFailed{static_cast<Operation>(last(Operation{}) + 1), RoomErrorCode::RoomFull, ""},
       false},
      {"operation before the first", OpFailed{static_cast<Operation>(first(Operation{}) - 1), RoomErrorCode::RoomFull, ""},
       false},
      {"last error code", OpFailed{Operation::Join, static_cast<RoomErrorCode>(last(RoomErrorCode{})), ""}, true},
      {"error code past the last", OpFailed{Operation::Join, static_cast<RoomErrorCode>(last(RoomErrorCode{}) + 1), ""},
       false},
      {"target past the last", Rpc{static_cast<RpcTarget>(last(RpcTarget{}) + 1), 0, "M", {}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Message out;
    std::string error;
    EXPECT_EQ(Decode(Encode(c.message), out, error), c.accepted) << error;
    if (!c.accepted) {
      EXPECT_NE(error.find("unknown value"), std::string::npos) << error;
    }
  }
}

TEST(RoomProtocol, HandMadeBytesAreCheckedToo) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // A part of the expected error text, so that a message refused for some other reason does not
    // pass the test.
    const char* error;
  };
  // Rpc tag 17, target 0, sender 0, method "M", then args.
  const auto rpcWithArgs = [](std::vector<uint8_t> args) {
    // In msgpack 0x95 opens an array of five elements, 0x11 is 17 and 0xa1 starts a one-byte
    // string. The argument list follows as the fifth element: 0x91 for one argument, then 0x92 for
    // a pair of type tag and value.
    const uint8_t head[] = {0x95, 0x11, 0x00, 0x00, 0xa1, 'M'};
    args.insert(args.begin(), std::begin(head), std::end(head));
    return args;
  };
  // Each 0x91 is an array holding one element, and the closing 0 completes the innermost one, so
  // the depth of 200 is all that is wrong.
  std::vector<uint8_t> deep(200, 0x91);  // arrays in arrays
  deep.push_back(0x00);
  // The integer 0x80000000 is 2147483648, one more than an int32 holds. The 2D vector array has
  // three numbers, which do not make whole pairs, and 0xc3 is true under the integer tag. The
  // duplicate key would otherwise leave it open which value counts. The last case declares
  // 4294967295 elements and sends none, so the declared size must not be believed before the data
  // is there.
  const Case cases[] = {
      {"int32 overflow", rpcWithArgs({0x91, 0x92, 0x01, 0xce, 0x80, 0x00, 0x00, 0x00}), "field 'args'"},
      {"unknown value tag", rpcWithArgs({0x91, 0x92, 0x09, 0x00}), "field 'args'"},
      {"odd 2D vector array", rpcWithArgs({0x91, 0x92, 0x06, 0x93, 0x00, 0x00, 0x00}), "field 'args'"},
      {"bool as int", rpcWithArgs({0x91, 0x92, 0x01, 0xc3}), "field 'args'"},
      {"uint64 max as a float", rpcWithArgs({0x91, 0x92, 0x02, 0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}),
       "magnitude 2^63"},
      {"float64 2^64", rpcWithArgs({0x91, 0x92, 0x02, 0xcb, 0x43, 0xf0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
       "magnitude 2^63"},
      {"float64 past the float range", rpcWithArgs({0x91, 0x92, 0x02, 0xcb, 0x7f, 0xef, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}),
       "magnitude 2^63"},
      {"duplicate property key", {0x93, 0x0f, 0x00, 0x82, 0xa1, 'k', 0x92, 0x01, 0x01, 0xa1, 'k', 0x92, 0x01, 0x02},
       "field 'changed'"},
      {"missing field", {0x91, 0x0d}, "field 'actor' missing"},
      {"extra field", {0x93, 0x0d, 0x01, 0x02}, "extra fields"},
      {"tag zero", {0x91, 0x00}, "unknown message type 0"},
      {"not an array", {0xa3, 'a', 'b', 'c'}, "not a tagged message"},
      {"nesting bomb", deep, "unreadable message"},
      {"huge declared array", {0xdd, 0xff, 0xff, 0xff, 0xff}, "unreadable message"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Message out;
    std::string error;
    EXPECT_FALSE(Decode(c.bytes, out, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Re-encoding these would be undefined inside the packer, which turns a whole float into
// a 64-bit integer and 2^64 into one out of range; the server re-encodes what it relays.
TEST(RoomProtocol, FloatsThePackerCannotWriteBackAreRejected) {
  // Rpc "M" with one float argument, written as a float32 or as an unsigned 64-bit integer.
  const std::vector<std::vector<uint8_t>> cases = {
      {0x95, 0x11, 0x00, 0x00, 0xa1, 'M', 0x91, 0x92, 0x02, 0xca, 0x5f, 0x80, 0x00, 0x00},
      {0x95, 0x11, 0x00, 0x00, 0xa1, 'M', 0x91, 0x92, 0x02, 0xca, 0xdf, 0x80, 0x00, 0x00},
      {0x95, 0x11, 0x00, 0x00, 0xa1, 'M', 0x91, 0x92, 0x02, 0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
  };
  // As float32 the first two are 2^64 and -2^64. The third is the largest unsigned 64-bit integer,
  // which becomes 2^64 once rounded to float32.
  for (const auto& bytes : cases) {
    Message out;
    std::string error;
    EXPECT_FALSE(Decode(bytes, out, error));
    EXPECT_NE(error.find("field 'args'"), std::string::npos) << error;
  }
  Message out;
  std::string error;
  // The counterpart: 9.2e18 lies below 2^63, about 9.223e18, so both signs must come through
  // unchanged and the limit is not drawn too tightly.
  ASSERT_TRUE(Decode(Encode(Rpc{RpcTarget::Others, 0, "M", {9.2e18f, -9.2e18f}}), out, error)) << error;
  EXPECT_EQ(std::get<Rpc>(out).args, (RpcArgs{9.2e18f, -9.2e18f})) << "just below still travels";
}

// The limit holds for the float32 that is kept and sent on, not for the wider value that came
// in: a peer's double or integer just below 2^63 rounds up to exactly 2^63 in float32.
TEST(RoomProtocol, FloatsAreCheckedAfterRoundingToFloat32) {
  // Rpc "M" with one argument of the float type (tag 2), followed by the value's own bytes.
  const auto rpcWith = [](std::vector<uint8_t> value) {
    // The same call header as above, up to the float's type tag. The caller chooses how the number
    // itself is written: float64, unsigned or signed integer.
    std::vector<uint8_t> bytes = {0x95, 0x11, 0x00, 0x00, 0xa1, 'M', 0x91, 0x92, 0x02};
    bytes.insert(bytes.end(), value.begin(), value.end());
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> value;
    float kept;  // NaN: refused
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Doubles just below 2^63 are 1024 apart, float32 values 2^39. So 2^63 - 1024 is below the limit
  // as sent, but its nearest float32 is 2^63 itself, and it is refused. The fourth case lies just
  // past the midpoint between the last accepted float32 and 2^63, so it rounds up too. Values
  // equal to that last float32 are kept exactly, and 0.1 simply becomes 0.1f.
  const Case cases[] = {
      {"float64 2^63 - 1024", {0xcb, 0x43, 0xdf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, nan},
      {"uint64 2^63 - 1024", {0xcf, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfc, 0x00}, nan},
      {"int64 -(2^63 - 1024)", {0xd3, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00}, nan},
      {"float64 just past the float32 below 2^63", {0xcb, 0x43, 0xdf, 0xff, 0xff, 0xf0, 0x00, 0x00, 0x01}, nan},
      {"float64 of the float32 below 2^63", {0xcb, 0x43, 0xdf, 0xff, 0xff, 0xe0, 0x00, 0x00, 0x00},
       std::nextafter(9223372036854775808.0f, 0.0f)},
      {"uint64 of the float32 below 2^63", {0xcf, 0x7f, 0xff, 0xff, 0x80, 0x00, 0x00, 0x00, 0x00},
       std::nextafter(9223372036854775808.0f, 0.0f)},
      {"float64 0.1", {0xcb, 0x3f, 0xb9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9a}, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Message out;
    std::string error;
    const bool ok = Decode(rpcWith(c.value), out, error);
    // NaN is unequal to everything, itself included, so the marker has to be tested with isnan.
    if (std::isnan(c.kept)) {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find("once rounded to float32"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(ok) << error;
    const Rpc& rpc = std::get<Rpc>(out);
    // The kept value is compared in its rounded float32 form. This has to come before the next
    // decode, which overwrites the message that rpc refers to.
    EXPECT_EQ(rpc.args, RpcArgs{c.kept});
    ASSERT_TRUE(Decode(Encode(out), out, error)) << "what is kept travels on: " << error;
  }
}

TEST(RoomProtocol, MangledMessagesNeverThrowOrCrash) {
  // The fixed seed gives the same damage on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  const auto samples = Samples();
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    // The rounds cycle through the samples, so each of the 21 message types is damaged about 950
    // times.
    std::vector<uint8_t> bytes = Encode(samples[static_cast<size_t>(round) % samples.size()]);
    const int edits = 1 + static_cast<int>(rng() % 4);
    // Erasing may use up a short message. The check for an empty buffer keeps the next line from
    // taking a remainder by zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = rng() % bytes.size();
      // An edit overwrites, removes or inserts one byte. Removing and inserting shift everything
      // after them, so lengths and tags no longer match their data.
      switch (rng() % 3) {
        case 0: bytes[at] = static_cast<uint8_t>(rng()); break;
        case 1: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
        default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
      }
    }
    Message out;
    std::string error;
    if (Decode(bytes, out, error)) {
      ++accepted;
      // Whatever is accepted is a proper message again.
      Message again;
      // Damage can still give a valid message, for instance a changed letter in a name. What was
      // accepted must then survive being sent on, as the server does when it relays.
      ASSERT_TRUE(Decode(Encode(out), again, error)) << error;
    } else {
      ASSERT_FALSE(error.empty());
    }
  }
  // At least one message must have been refused. Otherwise the damage did nothing, or the decoder
  // accepts whatever it gets.
  EXPECT_LT(accepted, 20000);
}

}  // namespace
}  // namespace zt::wire
