// The room logic on its own, on a virtual clock: the limits it enforces on each session,
// the order of what it tells a room, and the log lines it writes.
#include "server/rooms/room_logic.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace zt::server {
namespace {

namespace wire = zt::wire;

// Keeps what the logic sent, decoded, per session.
class FakeTransport final : public RoomTransport {
 public:
  void Send(SessionId session, std::span<const uint8_t> bytes) override {
    wire::Message m;
    std::string error;
    ASSERT_TRUE(wire::Decode(bytes, m, error)) << error;
    sent[session].push_back(std::move(m));
  }
  void Close(SessionId session) override { closed.insert(session); }

  std::map<SessionId, std::vector<wire::Message>> sent;
  std::set<SessionId> closed;
};

// Rooms of three players show the master's succession; the game's server seats two.
RoomLimits ThreeSeats() {
  RoomLimits l;
  l.maxSeatsPerRoom = 3;
  return l;
}

class RoomLogicTest : public ::testing::Test {
 protected:
  explicit RoomLogicTest(RoomLimits limits = ThreeSeats()) : logic(transport, log, [this] { return now; }, limits) {
    log.SetSink({});
  }

  SessionId Open(const std::string& version = "v") {
    const SessionId s = ++next;
    logic.OpenSession(s);
    Send(s, wire::Hello{wire::kProtocolVersion, version});
    return s;
  }
  void Send(SessionId s, const wire::Message& m) { logic.Receive(s, wire::Encode(m)); }
  template <class T>
  std::vector<T> Got(SessionId s) {
    std::vector<T> out;
    for (const auto& m : transport.sent[s])
      if (const T* t = std::get_if<T>(&m)) out.push_back(*t);
    return out;
  }
  std::vector<std::string> Names(SessionId s) {
    std::vector<std::string> out;
    for (const auto& m : transport.sent[s]) out.push_back(wire::MessageName(m));
    return out;
  }
  size_t LinesWith(const std::string& fragment) {
    return static_cast<size_t>(std::count_if(lines.lines().begin(), lines.lines().end(), [&](const std::string& l) {
      return l.find(fragment) != std::string::npos;
    }));
  }
  // Two sessions in one room; the first created it.
  std::pair<SessionId, SessionId> Pair(int32_t maxPlayers = 2) {
    const SessionId a = Open(), b = Open();
    wire::RoomOptions o;
    o.maxPlayers = maxPlayers;
    Send(a, wire::CreateRoom{"r", o, {}});
    Send(b, wire::JoinRandom{});
    return {a, b};
  }

  double now = 0.0;
  SessionId next = 0;
  FakeTransport transport;
  engine::Log log{"server"};
  engine::LogCapture lines{log};
  RoomLogic logic;
};

class SmallLimits : public RoomLogicTest {
 protected:
  static RoomLimits Limits() {
    RoomLimits l = ThreeSeats();
    l.burstMessages = 10;
    l.messagesPerSecond = 5;
    l.maxPropertiesPerPlayer = 3;
    l.maxObjectsPerPlayer = 2;
    return l;
  }
  SmallLimits() : RoomLogicTest(Limits()) {}
};

TEST_F(SmallLimits, TheTokenBucketAllowsTheBurstThenTheRate) {
  auto [a, b] = Pair();
  now = 100.0;  // full buckets
  for (int32_t i = 0; i < 25; ++i) Send(b, wire::Rpc{wire::RpcTarget::Others, 0, "Snap", {i}});
  ASSERT_EQ(Got<wire::Rpc>(a).size(), 10u);
  EXPECT_EQ(Got<wire::Rpc>(a).back().args, wire::RpcArgs{9}) << "the first ones pass, the rest are cut";
  now += 1.0;
  for (int32_t i = 0; i < 10; ++i) Send(b, wire::Rpc{wire::RpcTarget::Others, 0, "Snap", {100 + i}});
  EXPECT_EQ(Got<wire::Rpc>(a).size(), 15u);
  EXPECT_EQ(logic.stats().dropped, 20u);
  // The other session's allowance is its own.
  for (int32_t i = 0; i < 10; ++i) Send(a, wire::Rpc{wire::RpcTarget::Others, 0, "Mine", {i}});
  EXPECT_EQ(Got<wire::Rpc>(b).size(), 10u);
}

TEST_F(SmallLimits, PropertyAndObjectCapsHold) {
  auto [a, b] = Pair();
  Send(b, wire::PlayerProps{0, {{"a", 1}, {"b", 2}}});
  Send(b, wire::PlayerProps{0, {{"c", 3}, {"d", 4}}});  // would make four
  Send(b, wire::PlayerProps{0, {{"a", 5}}});            // replacing is fine
  const auto updates = Got<wire::PlayerProps>(a);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[1].changed, (wire::Properties{{"a", 5}}));
  EXPECT_EQ(LinesWith("too many player properties"), 1u);

  for (uint32_t n = 1; n <= 3; ++n) Send(b, wire::MirrorCreate{{wire::MakeMirroredId(2, n), 0, "animal1", {}, 0, 0}});
  EXPECT_EQ(Got<wire::MirrorCreate>(a).size(), 2u);
  EXPECT_EQ(Got<wire::MirrorCreate>(a)[0].object.ownerActor, 2) << "the owner is stamped";
  EXPECT_EQ(LinesWith("too many objects"), 1u);
}

TEST_F(RoomLogicTest, WarningsAboutOneSessionAreThrottledAndCounted) {
  const SessionId s = Open();
  const std::vector<uint8_t> junk = {0xc1};
  for (int i = 0; i < 20; ++i) logic.Receive(s, junk);
  EXPECT_EQ(LinesWith("malformed message dropped"), 5u);
  now += 1.5;
  logic.Receive(s, junk);
  EXPECT_EQ(LinesWith("(15 similar lines suppressed)"), 1u);
  EXPECT_EQ(logic.stats().dropped, 21u);
}

TEST_F(RoomLogicTest, OnlyHelloOpensASessionAndAForeignProtocolIsRefused) {
  logic.OpenSession(1);
  Send(1, wire::JoinRandom{});
  EXPECT_TRUE(transport.sent[1].empty());
  EXPECT_EQ(LinesWith("JoinRandom before hello dropped"), 1u);
  Send(1, wire::Hello{wire::kProtocolVersion, "v"});
  EXPECT_EQ(Names(1), std::vector<std::string>{"Welcome"});

  logic.OpenSession(2);
  Send(2, wire::Hello{wire::kProtocolVersion + 1, "v"});
  ASSERT_EQ(Got<wire::Refused>(2).size(), 1u);
  EXPECT_TRUE(transport.closed.contains(2));
  EXPECT_EQ(logic.sessionCount(), 1u);
  Send(2, wire::JoinRandom{});  // after the close: nobody there
  EXPECT_EQ(transport.sent[2].size(), 1u);
}

TEST_F(RoomLogicTest, JoinRandomFillsTheOldestRoomFirst) {
  const SessionId a = Open(), c = Open(), b = Open(), d = Open();
  Send(a, wire::CreateRoom{"first", {}, {}});
  Send(c, wire::CreateRoom{"second", {}, {}});
  Send(b, wire::JoinRandom{});
  Send(d, wire::JoinRandom{});
  EXPECT_EQ(Got<wire::Joined>(b).at(0).room.name, "first");
  EXPECT_EQ(Got<wire::Joined>(d).at(0).room.name, "second");
}

TEST_F(RoomLogicTest, AServerPickedNameNeverTakesAChosenOne) {
  const SessionId a = Open(), b = Open(), c = Open();
  Send(a, wire::CreateRoom{"room-1", {}, {}});
  Send(b, wire::CreateRoom{"room-2", {}, {}});
  Send(c, wire::CreateRoom{"", {}, {}});
  const std::string picked = Got<wire::Joined>(c).at(0).room.name;
  EXPECT_NE(picked, "room-1");
  EXPECT_NE(picked, "room-2");
  EXPECT_EQ(logic.roomCount(), 3u);
}

TEST_F(RoomLogicTest, ARequestFromInsideARoomIsRefusedAndLeavingIsAlwaysAnswered) {
  auto [a, b] = Pair();
  Send(a, wire::CreateRoom{"other", {}, {}});
  ASSERT_EQ(Got<wire::OpFailed>(a).size(), 1u);
  EXPECT_EQ(Got<wire::OpFailed>(a)[0].code, wire::RoomErrorCode::InvalidRequest);
  const SessionId lobby = Open();
  Send(lobby, wire::LeaveRoom{});
  EXPECT_EQ(Got<wire::Left>(lobby).size(), 1u) << "the client's state machine must come back";
}

TEST_F(RoomLogicTest, ADepartureTellsTheRoomObjectsFirstThenThePlayerThenTheNewMaster) {
  auto [a, b] = Pair(3);
  const SessionId c = Open();
  Send(c, wire::JoinRandom{});
  Send(a, wire::MirrorCreate{{wire::MakeMirroredId(1, 1), 0, "animal1", {}, 0, 0}});
  transport.sent.clear();
  logic.CloseSession(a);
  for (SessionId s : {b, c})
    EXPECT_EQ(Names(s), (std::vector<std::string>{"MirrorDestroy", "PlayerLeft", "MasterSwitched"}));
  EXPECT_EQ(Got<wire::MasterSwitched>(c).at(0).actor, 2);
}

TEST_F(RoomLogicTest, EachRoomEventIsOneInfoLine) {
  auto [a, b] = Pair();
  wire::RoomUpdate close;
  close.hasOpen = true;
  close.open = false;
  close.hasVisible = true;
  close.visible = false;
  Send(a, close);
  Send(b, wire::LeaveRoom{});
  logic.CloseSession(a);
  for (const char* line : {"'r' [v]: created by session 1, 2 seats", "'r' [v]: actor 1 joined (session 1), 1/2",
                           "'r' [v]: actor 2 joined (session 2), 2/2", "'r' [v]: closed, hidden by actor 1",
                           "'r' [v]: actor 2 left (session 2), 1 left",
                           "'r' [v]: actor 1 disconnected (session 1), 0 left", "'r' [v]: empty, removed"})
    EXPECT_EQ(LinesWith(line), 1u) << line;
  EXPECT_EQ(LinesWith("master client is now"), 0u) << "the master stayed until the room was empty";
  EXPECT_EQ(logic.roomCount(), 0u);
}

}  // namespace
}  // namespace zt::server
