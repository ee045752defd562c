// The room logic on its own, on a virtual clock: the limits it enforces on each session,
// the order of what it tells a room, and the log lines it writes.
#include "server/rooms/room_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "server/room_test_world.h"

namespace zt::server {
namespace {

namespace wire = zt::wire;

// Keeps what the logic sent, decoded, per session.
class FakeTransport final : public RoomTransport {
 public:
  // Decoding here checks that whatever the logic sends is a valid message. Bytes that do not
  // decode fail the test and are not recorded.
  void Send(SessionId session, std::span<const uint8_t> bytes) override {
    wire::Message m;
    std::string error;
    ASSERT_TRUE(wire::Decode(bytes, m, error)) << error;
    sent[session].push_back(std::move(m));
  }
  // Just notes the close. What was sent before stays in `sent`, so a test can also show that
  // nothing follows a close.
  void Close(SessionId session) override { closed.insert(session); }

  // Messages per session in the order they were sent. Tests clear it after their setup to look at
  // the effects of a single step.
  std::map<SessionId, std::vector<wire::Message>> sent;
  std::set<SessionId> closed;
};

// Rooms of three players show the master's succession; the game's server seats two.
RoomLimits ThreeSeats() {
  RoomLimits l;
  l.maxSeatsPerRoom = 3;
  return l;
}

// Drives the logic as a server would: requests go in as encoded bytes, answers land in the
// transport, and log lines in `lines`. Everything happens inside the call and time stands still
// unless a test changes `now`, so counts and order are exact.
class RoomLogicTest : public ::testing::Test {
 protected:
  explicit RoomLogicTest(RoomLimits limits = ThreeSeats()) : logic(transport, log, [this] { return now; }, limits) {
    log.SetSink({});
  }

  // Session ids count up from 1, in the order of the calls. The hello is an ordinary message and
  // uses up some of the session's allowance, which is why the rate tests first let time pass.
  // Sessions of different versions do not meet in a room.
  SessionId Open(const std::string& version = "v") {
    const SessionId s = ++next;
    logic.OpenSession(s);
    Send(s, wire::Hello{wire::kProtocolVersion, version});
    return s;
  }
  // Goes through the encoder so that the logic decodes real bytes, as it would from a network.
  void Send(SessionId s, const wire::Message& m) { logic.Receive(s, wire::Encode(m)); }
  // Copies of the messages of one type, oldest first. Other types are skipped, so the order
  // between types has to be checked with Names.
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
  // Counts lines instead of just finding one, so a test can show that a line was written exactly
  // once or not at all.
  size_t LinesWith(const std::string& fragment) {
    return static_cast<size_t>(std::count_if(lines.lines().begin(), lines.lines().end(), [&](const std::string& l) {
      return l.find(fragment) != std::string::npos;
    }));
  }
  // Two sessions in one room; the first created it.
  std::pair<SessionId, SessionId> Pair(int32_t maxPlayers = 2) {
    // The two are initialised from left to right, so a has the lower session id. As creator a
    // becomes actor 1 and the master, and b, joining next, becomes actor 2; tests rely on these
    // numbers.
    const SessionId a = Open(), b = Open();
    wire::RoomOptions o;
    o.maxPlayers = maxPlayers;
    Send(a, wire::CreateRoom{"r", o, {}});
    // Finds a's room because it is the only one so far. Calling Pair after other rooms were opened
    // could seat b elsewhere.
    Send(b, wire::JoinRandom{});
    return {a, b};
  }

  // The declaration order matters: logic is built last, from transport and log, and reads `now`
  // through the function it is given, so all three must exist before it and outlive it.
  double now = 0.0;
  SessionId next = 0;
  FakeTransport transport;
  engine::Log log{"server"};
  engine::LogCapture lines{log};
  RoomLogic logic;
};

class SmallLimits : public RoomLogicTest {
 protected:
  // Static, because it is called to build the argument of the base class, before the fixture
  // itself exists.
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
  // The hello and the room request had already taken from the buckets at time 0; a hundred seconds
  // at 5 a second fill them to the burst of 10 again.
  now = 100.0;  // full buckets
  for (int32_t i = 0; i < 25; ++i) Send(b, wire::Rpc{wire::RpcTarget::Others, 0, "Snap", {i}});
  // Of 25 messages 10 pass, those with arguments 0 to 9, and 15 are dropped.
  ASSERT_EQ(Got<wire::Rpc>(a).size(), 10u);
  EXPECT_EQ(Got<wire::Rpc>(a).back().args, wire::RpcArgs{9}) << "the first ones pass, the rest are cut";
  now += 1.0;
  for (int32_t i = 0; i < 10; ++i) Send(b, wire::Rpc{wire::RpcTarget::Others, 0, "Snap", {100 + i}});
  // One second at 5 a second buys five more of the second batch, 100 to 104.
  EXPECT_EQ(Got<wire::Rpc>(a).size(), 15u);
  // 15 dropped from the first batch and 5 from the second.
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
  // A change is taken whole or not at all: c alone would have fitted beside a and b, but with d it
  // makes four, so neither reaches the room. The first and third changes are the two that arrive.
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[1].changed, (wire::Properties{{"a", 5}}));
  EXPECT_EQ(LinesWith("too many player properties"), 1u);

  // The ids are made for actor 2, which is b. The third object goes over the cap of two and is not
  // passed on.
  for (uint32_t n = 1; n <= 3; ++n) Send(b, wire::MirrorCreate{{wire::MakeMirroredId(2, n), 0, "animal1", {}, 0, 0}});
  EXPECT_EQ(Got<wire::MirrorCreate>(a).size(), 2u);
  EXPECT_EQ(Got<wire::MirrorCreate>(a)[0].object.ownerActor, 2) << "the owner is stamped";
  EXPECT_EQ(LinesWith("too many objects"), 1u);
}

TEST_F(RoomLogicTest, WarningsAboutOneSessionAreThrottledAndCounted) {
  const SessionId s = Open();
  // A single byte that does not decode as any message.
  const std::vector<uint8_t> junk = {0xc1};
  for (int i = 0; i < 20; ++i) logic.Receive(s, junk);
  // Five lines are written within the second and the other 15 are held back. The next line after
  // that second, at 1.5, carries their count.
  EXPECT_EQ(LinesWith("malformed message dropped"), 5u);
  now += 1.5;
  logic.Receive(s, junk);
  EXPECT_EQ(LinesWith("(15 similar lines suppressed)"), 1u);
  // Each malformed message counts as dropped whether or not it got a line: 20 and then one more.
  EXPECT_EQ(logic.stats().dropped, 21u);
}

// Many sessions each within their own budget must not flood the log together: the server
// writes at most its budget a second, and every line held back is counted once.
TEST_F(RoomLogicTest, WarningsHaveAServerWideBudgetAndCountWhatWasLeftOut) {
  std::vector<SessionId> sessions;
  for (int i = 0; i < 1024; ++i) sessions.push_back(Open());
  const uint64_t leftOutBefore = logic.stats().linesLeftOut;
  const std::vector<uint8_t> junk = {0xc1};
  const int budget = RoomLimits{}.warningLinesPerSecond;
  size_t written = 0;
  for (int second = 0; second < 10; ++second) {
    now = 10.0 + second;
    const size_t before = LinesWith("malformed message dropped");
    for (int i = 0; i < 5; ++i)
      for (SessionId s : sessions) logic.Receive(s, junk);
    const size_t thisSecond = LinesWith("malformed message dropped") - before;
    EXPECT_EQ(thisSecond, static_cast<size_t>(budget)) << "second " << second;
    written += thisSecond;
  }
  EXPECT_EQ(written + (logic.stats().linesLeftOut - leftOutBefore), 1024u * 5 * 10) << "each line written or counted";
  EXPECT_EQ(LinesWith(std::to_string(1024 * 5 - budget) + " warnings suppressed server-wide"), 9u)
      << "the first line of each second says how many the last one held back";
}

TEST_F(RoomLogicTest, OnlyHelloOpensASessionAndAForeignProtocolIsRefused) {
  // Opened directly and not through Open, which would send the hello at once.
  logic.OpenSession(1);
  Send(1, wire::JoinRandom{});
  // A request before the hello gets no answer, not even a failure; it leaves just a log line. The
  // session stays usable, as the hello that follows is welcomed.
  EXPECT_TRUE(transport.sent[1].empty());
  EXPECT_EQ(LinesWith("JoinRandom before hello dropped"), 1u);
  Send(1, wire::Hello{wire::kProtocolVersion, "v"});
  EXPECT_EQ(Names(1), std::vector<std::string>{"Welcome"});

  logic.OpenSession(2);
  // One protocol version too high is enough to be refused; the session hears why and is then gone
  // from the logic's count.
  Send(2, wire::Hello{wire::kProtocolVersion + 1, "v"});
  ASSERT_EQ(Got<wire::Refused>(2).size(), 1u);
  EXPECT_TRUE(transport.closed.contains(2));
  EXPECT_EQ(logic.sessionCount(), 1u);
  Send(2, wire::JoinRandom{});  // after the close: nobody there
  // The one message is still the refusal, so the late request had no effect.
  EXPECT_EQ(transport.sent[2].size(), 1u);
}

TEST_F(RoomLogicTest, JoinRandomFillsTheOldestRoomFirst) {
  // The ids follow the order a, c, b, d, so both rooms exist before either joiner searches.
  const SessionId a = Open(), c = Open(), b = Open(), d = Open();
  Send(a, wire::CreateRoom{"first", {}, {}});
  Send(c, wire::CreateRoom{"second", {}, {}});
  Send(b, wire::JoinRandom{});
  Send(d, wire::JoinRandom{});
  // b takes the last seat of the older room, which leaves d the second one.
  EXPECT_EQ(Got<wire::Joined>(b).at(0).room.name, "first");
  EXPECT_EQ(Got<wire::Joined>(d).at(0).room.name, "second");
}

TEST_F(RoomLogicTest, AServerPickedNameNeverTakesAChosenOne) {
  const SessionId a = Open(), b = Open(), c = Open();
  Send(a, wire::CreateRoom{"room-1", {}, {}});
  Send(b, wire::CreateRoom{"room-2", {}, {}});
  // An empty name asks the server to pick one. It has to differ from both names in use, and the
  // third room must really exist beside the others.
  Send(c, wire::CreateRoom{"", {}, {}});
  const std::string picked = Got<wire::Joined>(c).at(0).room.name;
  EXPECT_NE(picked, "room-1");
  EXPECT_NE(picked, "room-2");
  EXPECT_EQ(logic.roomCount(), 3u);
}

TEST_F(RoomLogicTest, ARequestFromInsideARoomIsRefusedAndLeavingIsAlwaysAnswered) {
  auto [a, b] = Pair();
  // The failure goes to a alone and its place in the first room is kept.
  Send(a, wire::CreateRoom{"other", {}, {}});
  ASSERT_EQ(Got<wire::OpFailed>(a).size(), 1u);
  EXPECT_EQ(Got<wire::OpFailed>(a)[0].code, wire::RoomErrorCode::InvalidRequest);
  // This session has said hello but is in no room, and its leave request is answered all the same.
  const SessionId lobby = Open();
  Send(lobby, wire::LeaveRoom{});
  EXPECT_EQ(Got<wire::Left>(lobby).size(), 1u) << "the client's state machine must come back";
}

TEST_F(RoomLogicTest, ADepartureTellsTheRoomObjectsFirstThenThePlayerThenTheNewMaster) {
  // Three seats, so that two players remain to hear about the departure and a new master has to be
  // chosen between them.
  auto [a, b] = Pair(3);
  const SessionId c = Open();
  Send(c, wire::JoinRandom{});
  // Owned by a, as the id made for actor 1 says, so it has to disappear along with a.
  Send(a, wire::MirrorCreate{{wire::MakeMirroredId(1, 1), 0, "animal1", {}, 0, 0}});
  // Drops the joins and the object's creation, so that Names shows what the departure alone
  // caused.
  transport.sent.clear();
  logic.CloseSession(a);
  for (SessionId s : {b, c})
    EXPECT_EQ(Names(s), (std::vector<std::string>{"MirrorDestroy", "PlayerLeft", "MasterSwitched"}));
  // b, the earlier of the two who stay, takes over as master.
  EXPECT_EQ(Got<wire::MasterSwitched>(c).at(0).actor, 2);
}

TEST_F(RoomLogicTest, EachRoomEventIsOneInfoLine) {
  auto [a, b] = Pair();
  // The has... flags say which settings the update carries, so closing and hiding travel in one
  // message and give one log line.
  wire::RoomUpdate close;
  close.hasOpen = true;
  close.open = false;
  close.hasVisible = true;
  close.visible = false;
  Send(a, close);
  // b leaves by request while a's session is closed under it; the log tells them apart as "left"
  // and "disconnected".
  Send(b, wire::LeaveRoom{});
  logic.CloseSession(a);
  for (const char* line : {"'r' [v]: created by session 1, 2 seats", "'r' [v]: actor 1 joined (session 1), 1/2",
                           "'r' [v]: actor 2 joined (session 2), 2/2", "'r' [v]: closed, hidden by actor 1",
                           "'r' [v]: actor 2 left (session 2), 1 left",
                           "'r' [v]: actor 1 disconnected (session 1), 0 left", "'r' [v]: empty, removed"})
    EXPECT_EQ(LinesWith(line), 1u) << line;
  EXPECT_EQ(LinesWith("master client is now"), 0u) << "the master stayed until the room was empty";
  // The room goes with its last player.
  EXPECT_EQ(logic.roomCount(), 0u);
}

// --- limits in bytes, seats and lines ----------------------------------------------------

class LimitsTest : public RoomLogicTest {
 protected:
  explicit LimitsTest(RoomLimits limits) : RoomLogicTest(limits) {}
  // The sizes count just the bytes of the values. Keys and encoding come on top, which is why
  // values of 1,000 bytes that seem to meet a limit exactly go over it.
  static wire::Properties Filled(std::initializer_list<std::pair<const char*, size_t>> sizes) {
    wire::Properties p;
    for (const auto& [key, size] : sizes) p.emplace(key, std::string(size, 'x'));
    return p;
  }
  // Fills in just the changed properties and leaves the open and visible settings out of the
  // update.
  wire::RoomUpdate SetRoom(wire::Properties changed) {
    wire::RoomUpdate u;
    u.changed = std::move(changed);
    return u;
  }
};

// Runs on the default limits, so these tests pin what the game's server itself allows.
class GameLimits : public LimitsTest {
 protected:
  GameLimits() : LimitsTest(RoomLimits{}) {}
};

TEST_F(GameLimits, RoomsSeatAtMostTheServersMaximum) {
  struct Case {
    int32_t seats;
    bool created;
  };
  for (const Case& c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{64, false}}) {
    SCOPED_TRACE(c.seats);
    const SessionId s = Open();
    wire::RoomOptions o;
    o.maxPlayers = c.seats;
    Send(s, wire::CreateRoom{"", o, {}});
    // The name differs for each seat count, so no case can join a room that an earlier one left
    // behind.
    Send(s, wire::JoinOrCreate{"named-" + std::to_string(c.seats), o, {}});
    EXPECT_EQ(Got<wire::Joined>(s).size(), c.created ? 1u : 0u);
    const auto failed = Got<wire::OpFailed>(s);
    // For 1 and 2 seats the one failure comes from the second request, since the session already
    // has a room. For 3 and 64 both requests fail on the seat count.
    ASSERT_EQ(failed.size(), c.created ? 1u : 2u) << "once created, the second request finds it in a room";
    if (!c.created) {
      EXPECT_EQ(failed[0].code, wire::RoomErrorCode::InvalidRequest);
      EXPECT_EQ(failed[0].message, "rooms here have at most 2 seats");
      EXPECT_EQ(failed[1].op, wire::Operation::JoinOrCreate);
    }
  }
}

TEST_F(GameLimits, BytesAreLimitedAsWellAsMessages) {
  auto [a, b] = Pair();
  now = 100.0;  // full buckets: 256 KB, then 128 KB a second
  // 12 strings of 4,000 bytes are 48,000 bytes before framing. Five of them take 240,000 of the
  // 262,144 in a full bucket, and the roughly 22,000 left are too few for a sixth.
  const wire::RpcArgs big(12, std::string(4000, 'x'));  // about 48 KB
  for (int i = 0; i < 8; ++i) Send(b, wire::Rpc{wire::RpcTarget::Others, 0, "Big", big});
  EXPECT_EQ(Got<wire::Rpc>(a).size(), 5u) << "the burst holds five";
  EXPECT_TRUE(lines.Contains("over the byte rate limit, message of"));
  // A message refused for its size takes nothing from the bucket, or this small one would not get
  // through after three refusals.
  Send(b, wire::Rpc{wire::RpcTarget::Others, 0, "Small", {1}});
  EXPECT_EQ(Got<wire::Rpc>(a).back().method, "Small") << "what is left of the burst still carries small messages";
  now += 1.0;
  // The second adds 131,072 bytes to the rest of about 22,000: enough for three more at 144,000,
  // not for a fourth.
  for (int i = 0; i < 4; ++i) Send(b, wire::Rpc{wire::RpcTarget::Others, 0, "Big", big});
  // The 6 are the five big messages and the small one from before.
  EXPECT_EQ(Got<wire::Rpc>(a).size(), 6u + 3u) << "a second buys 128 KB: with the rest of the burst, three more";
}

class SizeLimits : public LimitsTest {
 protected:
  // The limits are set so that a few values of 1,000 bytes reach each of them: 1,200 is over the
  // limit for one property, and three values with their keys are over that for one player.
  static RoomLimits Limits() {
    RoomLimits l;
    l.maxSeatsPerRoom = 4;
    l.maxPropertyBytes = 1100;
    l.maxPlayerPropertyBytes = 3000;
    l.maxRoomPropertyBytes = 3000;
    l.maxSnapshotBytes = 9000;
    return l;
  }
  SizeLimits() : LimitsTest(Limits()) {}
};

TEST_F(SizeLimits, APropertyChangeOverALimitIsRefusedAndTheRealStateSentBack) {
  auto [a, b] = Pair(4);
  Send(a, wire::PlayerProps{0, Filled({{"keep", 1000}, {"other", 10}})});
  struct Case {
    const char* what;
    wire::Properties changed;
    const char* line;
    wire::Properties back;  // the named properties as the room keeps them
  };
  const std::vector<Case> cases = {
      {"one property too large", Filled({{"keep", 1200}}), "property keep of ", Filled({{"keep", 1000}})},
      {"too much in all", Filled({{"keep", 10}, {"p1", 1000}, {"p2", 1000}, {"p3", 1000}}),
       "bytes (at most 3000), change dropped", Filled({{"keep", 1000}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    transport.sent.clear();
    Send(a, wire::PlayerProps{0, c.changed});
    EXPECT_TRUE(Got<wire::PlayerProps>(b).empty()) << "nothing reaches the room";
    const auto back = Got<wire::PlayerProps>(a);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].changed, c.back) << "the sender hears what it tried to change, as it is";
    EXPECT_EQ(LinesWith(c.line), 1u);
  }
}

// A refused request is answered with at most its own bytes and a small allowance, and the
// answers are paid from the sender's byte budget: a 7-byte room change refused in a room of
// 12 KB of properties no longer brings those 12 KB back each time.
TEST_F(GameLimits, ARefusalIsNeverAnsweredWithMoreThanItCarried) {
  wire::Properties big;
  for (int i = 0; i < 3; ++i) big.emplace("k" + std::to_string(i), std::string(4000, 'x'));
  // Names a big property and pushes the set over its limit.
  const wire::Properties overTheLimit{{"k0", std::string(4000, 'y')}, {"k3", std::string(400, 'z')}};
  wire::RoomUpdate closeIt;
  closeIt.hasOpen = true;
  closeIt.open = false;
  struct Case {
    const char* what;
    SessionId sender;  // 1 is the master
    wire::Message request;
    bool namesBackK0;
  };
  const std::vector<Case> cases = {
      {"a room change by a player who is not the master", 2, closeIt, false},
      {"a join from inside a room", 2, wire::JoinRoom{"r", {}}, false},
      {"a room change over the size limit", 1, SetRoom(overTheLimit), true},
      {"a player change over the size limit", 2, wire::PlayerProps{0, overTheLimit}, true},
  };
  struct Counting final : RoomTransport {
    void Send(SessionId s, std::span<const uint8_t> bytes) override {
      wire::Message m;
      std::string error;
      EXPECT_TRUE(wire::Decode(bytes, m, error)) << error;
      sent[s].push_back({bytes.size(), std::move(m)});
    }
    void Close(SessionId) override {}
    std::map<SessionId, std::vector<std::pair<size_t, wire::Message>>> sent;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Counting t;
    RoomLimits limits;
    limits.maxRoomPropertyBytes = 12 * 1024;
    limits.maxPlayerPropertyBytes = 12 * 1024;
    double clock = 0.0;
    RoomLogic logic2(t, log, [&clock] { return clock; }, limits);
    for (SessionId s : {1, 2}) {
      logic2.OpenSession(s);
      logic2.Receive(s, wire::Encode(wire::Hello{wire::kProtocolVersion, "v"}));
    }
    const wire::RoomOptions two;
    logic2.Receive(1, wire::Encode(wire::CreateRoom{"r", two, big}));
    logic2.Receive(2, wire::Encode(wire::JoinRandom{big}));
    logic2.Receive(1, wire::Encode(SetRoom(big)));
    ASSERT_EQ(logic2.Rooms().at(0).playerCount, 2);
    clock = 100.0;  // full buckets
    t.sent.clear();
    const std::vector<uint8_t> bytes = wire::Encode(c.request);
    for (int i = 0; i < 2950; ++i) logic2.Receive(c.sender, bytes);

    const auto& answers = t.sent[c.sender];
    ASSERT_FALSE(answers.empty()) << "refusals are answered";
    size_t answered = 0;
    for (const auto& [size, m] : answers) {
      EXPECT_LE(size, bytes.size() + 96) << wire::MessageName(m);
      answered += size;
    }
    EXPECT_TRUE(t.sent[3 - c.sender].empty()) << "nothing reaches the other player";
    EXPECT_LE(answers.size() * bytes.size() + answered, static_cast<size_t>(limits.burstBytes) + bytes.size() + 96)
        << "requests and their answers together spend the byte budget";
    const wire::Properties* back = nullptr;
    if (const auto* u = std::get_if<wire::RoomUpdate>(&answers[0].second)) back = &u->changed;
    if (const auto* p = std::get_if<wire::PlayerProps>(&answers[0].second)) back = &p->changed;
    if (c.namesBackK0) {
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(*back, (wire::Properties{{"k0", std::string(4000, 'x')}})) << "what it named, as the room keeps it";
    }
  }
}

TEST_F(SizeLimits, AChangeThatWouldLeaveNoSpaceForAJoinerIsRefused) {
  auto [a, b] = Pair(4);
  Send(a, wire::PlayerProps{0, Filled({{"p1", 1000}, {"p2", 1000}})});
  Send(b, wire::PlayerProps{0, Filled({{"p1", 1000}})});
  // Makes sure that the refusal below is due to the room change and not to one of these two.
  ASSERT_EQ(LinesWith("dropped"), 0u) << "both fit so far";
  transport.sent.clear();
  // 1 KB framing, 2 KB of a's, 1 KB of b's and 3 KB kept for a joiner: 2 KB more are too much.
  Send(a, SetRoom(Filled({{"Stage", 1000}, {"Difficulty", 1000}})));
  EXPECT_TRUE(Got<wire::RoomUpdate>(b).empty());
  ASSERT_EQ(Got<wire::RoomUpdate>(a).size(), 1u);
  EXPECT_TRUE(Got<wire::RoomUpdate>(a)[0].changed.empty()) << "the room as it is: no properties";
  EXPECT_TRUE(lines.Contains("the room's snapshot would be over 9000 bytes, room change dropped"));

  const SessionId c = Open();
  // This joiner brings 2,000 of the 3,000 bytes kept for it, so the room's snapshot comes to about
  // 6,000.
  Send(c, wire::JoinRandom{Filled({{"mine", 1000}, {"more", 1000}})});
  ASSERT_EQ(Got<wire::Joined>(c).size(), 1u) << "the space kept lets a joiner in";
}

TEST_F(SizeLimits, JoinRandomPassesOverARoomWithoutSpaceForTheJoiner) {
  wire::RoomOptions four;
  four.maxPlayers = 4;
  const SessionId full = Open(), second = Open(), third = Open();
  // Each of the three players brings 2,000 bytes. With 1,000 for framing that makes 7,000, and a
  // fourth such player would bring it to 9,000 plus the keys, over the limit.
  Send(full, wire::CreateRoom{"crowded", four, Filled({{"p", 1000}, {"q", 1000}})});
  Send(second, wire::JoinRandom{Filled({{"p", 1000}, {"q", 1000}})});
  Send(third, wire::JoinRandom{Filled({{"p", 1000}, {"q", 1000}})});
  // Three of four seats are taken, so the search below is turned away by the space for the
  // snapshot and not by a lack of seats.
  ASSERT_EQ(logic.Rooms().at(0).playerCount, 3);
  const SessionId other = Open();
  Send(other, wire::CreateRoom{"roomy", four, {}});

  const SessionId joiner = Open();
  // The older room would be the first choice, so ending up in "roomy" shows that the search moves
  // on instead of failing.
  Send(joiner, wire::JoinRandom{Filled({{"p", 1000}, {"q", 1000}})});
  ASSERT_EQ(Got<wire::Joined>(joiner).size(), 1u);
  EXPECT_EQ(Got<wire::Joined>(joiner)[0].room.name, "roomy") << "the older room has no space for its snapshot";
}

// The snapshot a player is seated with is checked as the bytes it would be sent in: under
// limits loose enough that two players' properties pass every estimate, a join whose snapshot
// could not arrive is refused and join-random passes the room over, instead of seating a
// player who never hears that it is in.
TEST_F(GameLimits, ASnapshotThatCouldNotArriveNeverSeatsAPlayer) {
  struct Case {
    const char* limits;
    bool loose;
  };
  for (const Case& c : {Case{"the game's", false}, Case{"loose", true}}) {
    SCOPED_TRACE(c.limits);
    RoomLimits l;
    if (c.loose) {
      l.maxPlayerPropertyBytes = 1024 * 1024;
      l.maxSnapshotBytes = 4 * 1024 * 1024;
    }
    FakeTransport t;
    RoomLogic logic2(t, log, [] { return 0.0; }, l);
    for (SessionId s : {1, 2, 3}) {
      logic2.OpenSession(s);
      logic2.Receive(s, wire::Encode(wire::Hello{wire::kProtocolVersion, "v"}));
    }
    const auto filled = [](int count) {
      wire::Properties p;
      for (int i = 0; i < count; ++i) p.emplace("k" + std::to_string(i), std::string(4000, 'x'));
      return p;
    };
    const wire::RoomOptions two;
    const auto count = [&](SessionId s, auto type) {
      return std::count_if(t.sent[s].begin(), t.sent[s].end(),
                           [](const auto& m) { return std::holds_alternative<decltype(type)>(m); });
    };
    logic2.Receive(1, wire::Encode(wire::CreateRoom{"r", two, filled(10)}));
    if (!c.loose) {
      EXPECT_EQ(count(1, wire::Joined{}), 0) << "40 KB of properties are refused at the door";
      continue;
    }
    ASSERT_EQ(count(1, wire::Joined{}), 1) << "40 KB alone fit one message";
    logic2.Receive(2, wire::Encode(wire::JoinRandom{filled(10)}));
    logic2.Receive(3, wire::Encode(wire::JoinRoom{"r", filled(10)}));
    for (SessionId s : {2, 3}) {
      EXPECT_EQ(count(s, wire::Joined{}), 0);
      EXPECT_EQ(count(s, wire::OpFailed{}), 1) << "told, not left waiting";
    }
    ASSERT_EQ(logic2.Rooms().size(), 1u);
    EXPECT_EQ(logic2.Rooms()[0].playerCount, 1) << "nobody seated whose snapshot of 80 KB could not arrive";
    EXPECT_EQ(logic2.stats().unsent, 0u);
  }
}

// A float64 just below 2^63 becomes 2^63 in float32: kept, it would make the room's snapshot
// one that no client reads, and join-random would keep seating players there.
TEST_F(GameLimits, AFloatThatRoundsToTwoToTheSixtyThreeNeverReachesARoom) {
  // The message with the float32 1.5 written as the float64 2^63 - 1024 instead.
  const auto withWideFloat = [](const wire::Message& m) {
    std::vector<uint8_t> bytes = wire::Encode(m);
    const std::vector<uint8_t> narrow = {0xca, 0x3f, 0xc0, 0x00, 0x00};
    const std::vector<uint8_t> wide = {0xcb, 0x43, 0xdf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    auto at = std::search(bytes.begin(), bytes.end(), narrow.begin(), narrow.end());
    EXPECT_NE(at, bytes.end());
    at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(narrow.size()));
    bytes.insert(at, wide.begin(), wide.end());
    return bytes;
  };
  const wire::Properties props{{"rating", 1.5f}};
  const SessionId creator = Open();
  wire::JoinRandomOrCreate search;
  search.playerProperties = props;
  logic.Receive(creator, withWideFloat(search));
  EXPECT_EQ(logic.roomCount(), 0u) << "no room made with it";
  EXPECT_TRUE(lines.Contains("once rounded to float32"));

  auto [a, b] = Pair();
  logic.Receive(a, withWideFloat(wire::PlayerProps{0, props}));
  logic.Receive(a, withWideFloat(wire::RoomUpdate{false, true, false, true, props}));
  logic.Receive(a, withWideFloat(wire::Rpc{wire::RpcTarget::All, 0, "M", {1.5f}}));
  EXPECT_TRUE(Got<wire::PlayerProps>(b).empty());
  EXPECT_TRUE(Got<wire::RoomUpdate>(b).empty());
  EXPECT_TRUE(Got<wire::Rpc>(b).empty()) << "nothing relayed that the receiver would refuse";
}

TEST_F(GameLimits, JoinRandomPutsRoomsAJoinerWalkedOutOfLast) {
  const SessionId bait = Open(), honest = Open();
  Send(bait, wire::CreateRoom{"bait", {}, {}});  // older, and never starts a match
  Send(honest, wire::CreateRoom{"honest", {}, {}});
  const SessionId first = Open();
  Send(first, wire::JoinRandom{});
  ASSERT_EQ(Got<wire::Joined>(first).at(0).room.name, "bait") << "the oldest room first";
  // Leaves a room that is still open, which counts against that room in later searches.
  Send(first, wire::LeaveRoom{});  // waited in vain, the room still open

  const SessionId second = Open();
  Send(second, wire::JoinRandom{});
  // `second` has never been in "bait", so the mark belongs to the room and not to the player who
  // left it.
  EXPECT_EQ(Got<wire::Joined>(second).at(0).room.name, "honest");
  const SessionId third = Open();
  Send(third, wire::JoinRandom{});
  // "honest" is full by now, with its creator and `second`, so the room that was left is the one
  // with a seat.
  EXPECT_EQ(Got<wire::Joined>(third).at(0).room.name, "bait") << "passed over, never shut out";
}

TEST_F(GameLimits, InfoLinesAreThrottledPerSessionAndForTheServer) {
  std::vector<SessionId> sessions;
  for (int i = 0; i < 16; ++i) sessions.push_back(Open());
  const size_t before = lines.lines().size();
  for (int round = 0; round < 40; ++round)
    for (SessionId s : sessions) {
      Send(s, wire::CreateRoom{"", {}, {}});
      Send(s, wire::LeaveRoom{});
    }
  const size_t written = lines.lines().size() - before;
  EXPECT_LE(written, static_cast<size_t>(RoomLimits{}.infoLinesPerSecond)) << "16 sessions, 2,560 events, one second";
  EXPECT_GE(written, 16u) << "each session still gets its first lines out";
  now += 1.5;  // a new second: the first line says what was held back
  const size_t later = lines.lines().size();
  Send(sessions[0], wire::CreateRoom{"later", {}, {}});
  ASSERT_GT(lines.lines().size(), later);
  EXPECT_NE(lines.lines()[later].find("lines suppressed server-wide"), std::string::npos) << lines.lines()[later];
}

TEST_F(GameLimits, NamesReachTheLogEscaped) {
  // The literal is split so that the "1" is not read as part of the hex escape before it. \xff is
  // not valid UTF-8, while the three bytes after it are U+202E, which reverses the direction of
  // the text that follows it on a screen.
  const SessionId s = Open("v\xff\xe2\x80\xae" "1");
  Send(s, wire::CreateRoom{"r\xe2\x81\xa6x\\", {}, {}});
  // An invalid byte is shown as \xFF and a valid but invisible character by its code point. A
  // backslash in the name is doubled, so a name cannot imitate an escape.
  EXPECT_TRUE(lines.Contains("connected with version [v\\xFF\\u{202E}1]"));
  EXPECT_TRUE(lines.Contains("room 'r\\u{2066}x\\\\' [v\\xFF\\u{202E}1]: created"));
  for (const auto& line : lines.lines()) EXPECT_EQ(line.find("\xe2\x80\xae"), std::string::npos) << line;
}

// ---- join-random-or-create ------------------------------------------------------------------

// What one search meets when a room is already there: join-random takes only an open, visible
// room with a seat; a room holding the very name asked for is joined if it has a seat.
TEST_F(RoomLogicTest, JoinRandomOrCreateTakesOnlyARoomThatJoinRandomWouldOrItsOwnName) {
  // Refused is possible only when the search names the existing room: with a fresh name, a room
  // that cannot be joined just leads to another one.
  enum class Outcome { JoinsIt, CreatesAnother, Refused };
  struct Case {
    const char* name;
    bool open, visible;
    int32_t seats;
    bool sameName;  // the search asks for the existing room's name
    Outcome outcome;
    // Read for Refused alone; the other outcomes leave it at its default.
    wire::RoomErrorCode code = wire::RoomErrorCode::InvalidRequest;
  };
  // One seat makes a room full with just its owner in it. The hidden room is joined when asked for
  // by name, so hiding keeps a room out of random searches but does not lock it, while closing
  // does.
  const Case cases[] = {
      {"open, visible, a seat free", true, true, 2, false, Outcome::JoinsIt},
      {"closed", false, true, 2, false, Outcome::CreatesAnother},
      {"hidden", true, false, 2, false, Outcome::CreatesAnother},
      {"full", true, true, 1, false, Outcome::CreatesAnother},
      {"hidden, a seat free, the name asked for", true, false, 2, true, Outcome::JoinsIt},
      {"closed, the name asked for", false, true, 2, true, Outcome::Refused, wire::RoomErrorCode::RoomClosed},
      {"full, the name asked for", true, true, 1, true, Outcome::Refused, wire::RoomErrorCode::RoomFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one logic and their rooms stay. A version for each case keeps its search
    // from finding a room of an earlier case.
    const std::string version = c.name;
    const SessionId owner = Open(version), searcher = Open(version);
    wire::RoomOptions existing{c.seats, c.open, c.visible, {}};
    Send(owner, wire::CreateRoom{"existing", existing, {{"userName", std::string("Owner")}}});
    ASSERT_EQ(Got<wire::Joined>(owner).size(), 1u);
    // Rooms of earlier cases are still counted, so just the difference can be checked.
    const size_t roomsBefore = logic.roomCount();

    // `mine` goes with the player into any room; `creatorOnly` is added only if the search ends in
    // creating one.
    wire::Properties mine{{"userName", std::string("Searcher")}};
    wire::Properties creatorOnly{{"gameplayid", std::string("abcdefghijklmno")}};
    Send(searcher, wire::JoinRandomOrCreate{c.sameName ? "existing" : "fresh", wire::RoomOptions{}, mine, creatorOnly});
    const auto joined = Got<wire::Joined>(searcher);
    const auto failed = Got<wire::OpFailed>(searcher);
    switch (c.outcome) {
      case Outcome::JoinsIt: {
        ASSERT_EQ(joined.size(), 1u);
        EXPECT_FALSE(joined[0].created);
        EXPECT_EQ(joined[0].room.name, "existing");
        // The owner comes first and the searcher second, so players[1] is the one whose properties
        // are checked.
        ASSERT_EQ(joined[0].players.size(), 2u);
        EXPECT_FALSE(joined[0].players[1].properties.contains("gameplayid")) << "only a creator names the match";
        EXPECT_EQ(Got<wire::PlayerEntered>(owner).size(), 1u);
        EXPECT_EQ(logic.roomCount(), roomsBefore);
        break;
      }
      case Outcome::CreatesAnother: {
        ASSERT_EQ(joined.size(), 1u);
        EXPECT_TRUE(joined[0].created);
        EXPECT_EQ(joined[0].room.name, "fresh");
        ASSERT_EQ(joined[0].players.size(), 1u);
        // The creator carries both sets: the match id from creatorOnly and the name from mine.
        EXPECT_EQ(wire::GetProperty(joined[0].players[0].properties, "gameplayid", ""), "abcdefghijklmno");
        EXPECT_EQ(wire::GetProperty(joined[0].players[0].properties, "userName", ""), "Searcher");
        EXPECT_TRUE(Got<wire::PlayerEntered>(owner).empty()) << "the existing room was left alone";
        EXPECT_EQ(logic.roomCount(), roomsBefore + 1);
        break;
      }
      case Outcome::Refused: {
        EXPECT_TRUE(joined.empty());
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].op, wire::Operation::JoinRandomOrCreate);
        EXPECT_EQ(failed[0].code, c.code);
        EXPECT_EQ(logic.roomCount(), roomsBefore);
        // A fresh name then succeeds on the same session.
        Send(searcher, wire::JoinRandomOrCreate{"fresh", wire::RoomOptions{}, mine, creatorOnly});
        ASSERT_EQ(Got<wire::Joined>(searcher).size(), 1u);
        EXPECT_TRUE(Got<wire::Joined>(searcher)[0].created);
        break;
      }
    }
  }
}

TEST_F(SmallLimits, TheCreatorsExtraPropertiesCountTowardsTheCap) {
  const SessionId a = Open();
  // Each set alone is within the cap of three, but a creator would hold both, which makes four.
  // The second request has three in all and passes.
  Send(a, wire::JoinRandomOrCreate{"r", wire::RoomOptions{}, {{"a", 1}, {"b", 2}}, {{"c", 3}, {"d", 4}}});
  ASSERT_EQ(Got<wire::OpFailed>(a).size(), 1u);
  EXPECT_EQ(Got<wire::OpFailed>(a)[0].code, wire::RoomErrorCode::InvalidRequest);
  Send(a, wire::JoinRandomOrCreate{"r", wire::RoomOptions{}, {{"a", 1}, {"b", 2}}, {{"c", 3}}});
  EXPECT_EQ(Got<wire::Joined>(a).size(), 1u);
}

// N players who all search in the same frame over the loopback service, with and without a
// delivery delay: the server decides one request after the other, so they pair off.
struct CrowdCase {
  int players;
  test::Transport transport;
};

// Found by GoogleTest by its name, so a failure shows the case in words and not as raw bytes.
void PrintTo(const CrowdCase& c, std::ostream* os) { *os << c.players << " on " << test::TransportName(c.transport); }

class SearchTogether : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(SearchTogether, EveryoneEndsInARoomOfTwoAndAnOddOneWaitsAlone) {
  const CrowdCase c = GetParam();
  auto world = test::RoomTestWorld::Make(c.transport);
  std::vector<test::TestClient*> clients;
  for (int i = 0; i < c.players; ++i) {
    test::TestClient& t = world->AddClient();
    // All use the same version, so any two of them may be paired.
    ASSERT_TRUE(world->Connect(t, "ZipTumble10_Season7"));
    clients.push_back(&t);
  }
  // All requests are issued before the world runs again, which puts them in the same frame. Each
  // has a name of its own, so nobody meets another by name and pairs come only from the random
  // search.
  for (int i = 0; i < c.players; ++i)
    ASSERT_TRUE((*clients[static_cast<size_t>(i)])->JoinRandomOrCreateRoom("room" + std::to_string(i), {}));
  ASSERT_TRUE(world->RunUntil([&] {
    return std::all_of(clients.begin(), clients.end(), [](test::TestClient* t) { return (*t)->InRoom(); });
  }));
  // Late arrivals on the ones that created reach them a little after their own join.
  ASSERT_TRUE(world->RunUntil([&] {
    // Integer division rounds down to the players who have a partner: 3 / 2 * 2 is 2, and the
    // third stays alone.
    return std::count_if(clients.begin(), clients.end(), [](test::TestClient* t) { return (*t)->PlayerCount() == 2; }) ==
           c.players / 2 * 2;
  }));

  std::map<std::string, int> seats;  // room name -> players, as the clients see it
  int created = 0;
  for (test::TestClient* t : clients) {
    ++seats[(*t)->RoomName()];
    // Adds one for each client that heard it had created its room.
    created += t->heard.Has("created");
    EXPECT_TRUE(t->heard.failures.empty());
  }
  // Rounds up, so the odd player's own room counts: 3 players give 2 rooms, 10 give 5.
  EXPECT_EQ(created, (c.players + 1) / 2) << "one creator per room";
  EXPECT_EQ(seats.size(), static_cast<size_t>((c.players + 1) / 2));
  int alone = 0;
  for (const auto& [name, players] : seats) {
    EXPECT_LE(players, 2) << name;
    alone += players == 1;
  }
  EXPECT_EQ(alone, c.players % 2);
  // The clients' view is compared with the server's, so a room left over on the server would be
  // noticed.
  EXPECT_EQ(world->logic().roomCount(), seats.size());
}

// 3 is the odd crowd in which someone stays alone; the others are even, up to 50. The test names
// use just digits, letters and an underscore because GoogleTest does not accept other characters
// there.
INSTANTIATE_TEST_SUITE_P(
    RoomLogic, SearchTogether,
    ::testing::Values(CrowdCase{2, test::Transport::Loopback}, CrowdCase{3, test::Transport::Loopback},
                      CrowdCase{10, test::Transport::Loopback}, CrowdCase{50, test::Transport::Loopback},
                      CrowdCase{2, test::Transport::LoopbackDelayed}, CrowdCase{3, test::Transport::LoopbackDelayed},
                      CrowdCase{10, test::Transport::LoopbackDelayed}, CrowdCase{50, test::Transport::LoopbackDelayed}),
    [](const auto& p) { return std::to_string(p.param.players) + "_" + test::TransportName(p.param.transport); });

TEST(SearchTogetherPopulations, SearchesOfDifferentVersionsInOneFrameNeverShareARoom) {
  auto world = test::RoomTestWorld::Make(test::Transport::Loopback);
  // The second version is the beginning of the third, so a comparison by prefix would mix their
  // players.
  const std::string versions[] = {"ZipTumble10_Season7", "ZipTumble10season7roompanda",
                                  "ZipTumble10season7roompandaevent"};
  std::vector<std::pair<test::TestClient*, std::string>> clients;
  for (int i = 0; i < 9; ++i) {
    test::TestClient& t = world->AddClient();
    // Goes round the three versions, so neighbouring requests belong to different ones and simply
    // taking the next searcher would pair the wrong players.
    const std::string& version = versions[i % 3];
    ASSERT_TRUE(world->Connect(t, version));
    clients.emplace_back(&t, version);
  }
  // With empty names the server picks them, so no room can be shared through a name.
  for (auto& [t, version] : clients) ASSERT_TRUE((*t)->JoinRandomOrCreateRoom("", {}));
  ASSERT_TRUE(world->RunUntil([&] {
    return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return (*c.first)->InRoom(); });
  }));
  // Being in a room is known before news of a later partner arrives; the player lists below need
  // that news too.
  world->Settle();
  // Three of each version: one pair and one alone per version, and a room's players are of
  // its version only.
  for (const std::string& version : versions) {
    SCOPED_TRACE(version);
    // Exactly one room of 1 and one of 2: three rooms of one player or a single room of three
    // would both fail.
    std::multiset<int32_t> sizes;
    for (const server::RoomInfo& r : world->logic().Rooms())
      if (r.version == version) sizes.insert(r.playerCount);
    EXPECT_EQ(sizes, (std::multiset<int32_t>{1, 2}));
  }
  for (auto& [t, version] : clients)
    for (const platform::RemotePlayer& p : (*t)->Players()) {
      // Looks for the client behind each player that t sees. Actor numbers start again in each
      // room, so the room's name is needed along with the number. The version is part of the
      // search, so a player of another version is not found and fails the check.
      const auto owner = std::find_if(clients.begin(), clients.end(), [&](const auto& c) {
        return (*c.first)->RoomName() == (*t)->RoomName() && (*c.first)->LocalActorNumber() == p.actorNumber &&
               c.second == version;
      });
      EXPECT_NE(owner, clients.end()) << "a player of another version in a room of " << version;
    }
}

}  // namespace
}  // namespace zt::server
