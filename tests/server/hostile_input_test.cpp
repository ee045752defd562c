// The ENet room server under hostile input while two players exchange remote calls: a
// greeted peer sends real protocol messages mutated every way a decoder can be hurt
// (flipped bytes, cut and padded lengths, huge declared sizes, deep nesting, non-finite
// numbers), and a plain UDP socket throws 10^5 random datagrams at the port. The players'
// calls keep arriving complete and in order, nobody else is cut, and the server still
// lets a newcomer in.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <memory>
#include <random>

#include "platform/enet/enet_room_service.h"
#include "wire/room_protocol.h"
#include "server/raw_peer.h"
#include "server/room_test_world.h"
#include "server/rooms/enet_room_server.h"

namespace zt::test {
namespace {

namespace wire = zt::wire;
using Bytes = std::vector<uint8_t>;

platform::Properties SomeProperties() {
  return {{"userName", std::string("No name")}, {"rating", int32_t{1500}}, {"StrictModeDelayTime", 0.8f},
          {"StrictMode2", true}};
}

wire::Rpc Snapshot(float value) {
  const std::vector<float> floats(8, value);
  return {platform::RpcTarget::All, 0, "ReceiveAnimalPosAndVeloOthers",
          {std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}, floats, floats, floats,
           std::vector<engine::Vec2>(8, {value, value}), floats}};
}

// Real messages of every kind a client sends, as the game encodes them.
std::vector<Bytes> RealMessages(const std::string& matchRoom) {
  const platform::RoomOptions options{2, true, true, SomeProperties()};
  const platform::MirroredId id = wire::MakeMirroredId(3, 1);
  const std::vector<wire::Message> messages = {
      wire::Hello{wire::kProtocolVersion, "v"},
      wire::JoinRandom{SomeProperties()},
      wire::CreateRoom{"hostile", options, SomeProperties()},
      wire::JoinOrCreate{"hostile", options, SomeProperties()},
      wire::JoinRoom{matchRoom, SomeProperties()},
      wire::PlayerProps{0, SomeProperties()},
      wire::RoomUpdate{true, true, true, true, SomeProperties()},
      Snapshot(1.5f),
      wire::Rpc{platform::RpcTarget::Others, 0, "CreateAnimal2",
                {platform::Vec3{0.5f, 3.0f, 0.0f}, platform::Quaternion{0, 0, 0, 1}, int32_t{7}}},
      wire::MirrorCreate{{id, 3, "animal7", {0.0f, 3.0f}, 0.0f, 0.0f}},
      wire::MirrorMove{id, {0.5f, 3.0f}, 10.0f},
      wire::MirrorDestroy{id},
      wire::LeaveRoom{},
  };
  std::vector<Bytes> out;
  for (const auto& m : messages) out.push_back(wire::Encode(m));
  return out;
}

// The same messages bent out of shape, from a fixed seed so a failure repeats.
std::vector<Bytes> Mutations(const std::vector<Bytes>& real) {
  std::mt19937 rng(20261224);
  std::vector<Bytes> out;
  for (const Bytes& m : real) {
    for (int i = 0; i < 40; ++i) {  // flipped bytes
      Bytes b = m;
      for (int k = 0; k < 1 + i % 4; ++k) b[rng() % b.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
      out.push_back(std::move(b));
    }
    for (int i = 0; i < 10; ++i) out.emplace_back(m.begin(), m.begin() + static_cast<long>(rng() % m.size()));  // cut
    for (int i = 0; i < 5; ++i) {  // padded
      Bytes b = m;
      for (int k = 0; k < 1 + i; ++k) b.push_back(static_cast<uint8_t>(rng()));
      out.push_back(std::move(b));
    }
  }
  // Containers and strings that declare far more than the message holds, at the top and
  // in place of a remote call's arguments.
  const Bytes huge[] = {{0xdd, 0xff, 0xff, 0xff, 0xff, 0x11}, {0xdf, 0xff, 0xff, 0xff, 0xff, 0x11},
                        {0xdb, 0xff, 0xff, 0xff, 0xff, 'a'},  {0xc6, 0xff, 0xff, 0xff, 0xff, 0x00},
                        {0xc9, 0xff, 0xff, 0xff, 0xff, 0x01}, {0xdc, 0xff, 0xff, 0x11}};
  const Bytes rpcHead = {0x95, 0x11, 0x00, 0x00, 0xa4, 'P', 'i', 'n', 'g'};
  for (const Bytes& h : huge) {
    out.push_back(h);
    Bytes b = rpcHead;
    b.insert(b.end(), h.begin(), h.end());
    out.push_back(std::move(b));
  }
  // Nesting far past what the decoder takes: bare, and as a call's arguments.
  for (size_t depth : {7u, 100u, 60000u}) {
    Bytes b(depth, 0x91);
    b.push_back(0xc0);
    out.push_back(b);
    Bytes call = rpcHead;
    call.insert(call.end(), b.begin(), b.end());
    out.push_back(std::move(call));
  }
  // Numbers no physics may see.
  for (float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()})
    out.push_back(wire::Encode(Snapshot(f)));
  // 9.0 packs as the integer 9, which nothing else in the call is: the first becomes a
  // double of 1e39, beyond any float.
  Bytes float64 = wire::Encode(Snapshot(9.0f));
  for (size_t i = 0; i < float64.size(); ++i)
    if (float64[i] == 0x09) {
      const Bytes big = {0xcb, 0x48, 0x07, 0x82, 0x87, 0xf4, 0x9c, 0x4a, 0x1d};
      float64.erase(float64.begin() + static_cast<long>(i));
      float64.insert(float64.begin() + static_cast<long>(i), big.begin(), big.end());
      break;
    }
  out.push_back(std::move(float64));
  return out;
}

class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetSink({});
    clientLog.SetSink({});
    server::EnetRoomServerOptions o;
    o.port = 0;
    server = std::make_unique<server::EnetRoomServer>(log, [this] { return server::MonotonicSeconds() + skipped; }, o);
    ASSERT_TRUE(server->Start());
    a = Client(heardA);
    b = Client(heardB);
    a->Connect("v");
    b->Connect("v");
    ASSERT_TRUE(RunUntil([&] { return a->InLobby() && b->InLobby(); }));
    a->CreateRoom("", {});
    ASSERT_TRUE(RunUntil([&] { return a->InRoom(); }));
    b->JoinRandomRoom();
    ASSERT_TRUE(RunUntil([&] { return b->InRoom() && a->PlayerCount() == 2; }));
  }

  std::unique_ptr<platform::EnetRoomService> Client(Recorder& heard) {
    platform::EnetRoomServiceOptions o;
    o.port = server->port();
    auto c = std::make_unique<platform::EnetRoomService>(clientLog, o);
    c->AddListener(&heard);
    return c;
  }

  void PollAll() {
    server->Poll(0);
    a->Poll();
    b->Poll();
    for (auto& r : attackers) r->Poll();
  }
  template <class F>
  bool RunUntil(F done, int ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      PollAll();
      usleep(200);
    }
    return done();
  }

  // A calls Ping(n) to everyone; both players keep every n in order.
  void Ping() { a->SendRpc(platform::RpcTarget::All, "Ping", {pings++}); }
  static std::vector<int32_t> PingsHeard(const Recorder& r) {
    std::vector<int32_t> out;
    for (const auto& c : r.rpcs)
      if (c.method == "Ping") out.push_back(std::get<int32_t>(c.args.at(0)));
    return out;
  }

  // A peer that has said hello and sits in a room of its own, so its messages reach every
  // handler; a new one when the server cut the last.
  RawPeer& Attacker() {
    if (attackers.empty() || attackers.back()->disconnected) {
      attackers.push_back(std::make_unique<RawPeer>(server->port()));
      RawPeer& r = *attackers.back();
      EXPECT_TRUE(RunUntil([&] { return r.connected; }));
      r.Send(wire::Encode(wire::Hello{wire::kProtocolVersion, "v"}));
      r.Send(wire::Encode(wire::CreateRoom{"hostile", {2, true, true, {}}, {}}));
    }
    return *attackers.back();
  }

  engine::Log log{"server"};
  engine::LogCapture lines{log};
  engine::Log clientLog{"client"};
  double skipped = 0.0;
  std::unique_ptr<server::EnetRoomServer> server;
  Recorder heardA, heardB;
  std::unique_ptr<platform::EnetRoomService> a, b;
  std::vector<std::unique_ptr<RawPeer>> attackers;
  int32_t pings = 0;
};

TEST_F(HostileInput, MutatedMessagesAndRandomDatagramsLeaveTheMatchAlone) {
  const std::vector<Bytes> attack = Mutations(RealMessages(a->RoomName()));
  ASSERT_GT(attack.size(), 700u);
  // Batches within the server's message budget, with time for it to refill, so every
  // message is decoded and handled rather than shed by the rate limit.
  constexpr size_t kBatch = 200;
  for (size_t i = 0; i < attack.size(); i += kBatch) {
    RawPeer& attacker = Attacker();
    for (size_t k = i; k < std::min(attack.size(), i + kBatch); ++k) attacker.Send(attack[k]);
    Ping();
    RunUntil([] { return false; }, 20);
    skipped += 1.0;
  }

  const int udp = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(udp, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server->port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::mt19937 rng(7);
  uint8_t datagram[1200];
  for (int i = 0; i < 100000; ++i) {
    const size_t size = 1 + rng() % sizeof datagram;
    for (size_t k = 0; k < size; ++k) datagram[k] = static_cast<uint8_t>(rng());
    sendto(udp, datagram, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (i % 500 == 0) {
      Ping();
      PollAll();
    }
  }
  close(udp);

  const auto allPings = [&] {
    return PingsHeard(heardA).size() == static_cast<size_t>(pings) && PingsHeard(heardB).size() == static_cast<size_t>(pings);
  };
  ASSERT_TRUE(RunUntil(allPings, 10000)) << PingsHeard(heardA).size() << " and " << PingsHeard(heardB).size()
                                         << " of " << pings << " calls arrived";
  std::vector<int32_t> expected(static_cast<size_t>(pings));
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int32_t>(i);
  EXPECT_EQ(PingsHeard(heardA), expected) << "in order, each once";
  EXPECT_EQ(PingsHeard(heardB), expected);
  EXPECT_TRUE(heardA.disconnects.empty());
  EXPECT_TRUE(heardB.disconnects.empty());
  EXPECT_TRUE(a->InRoom() && b->InRoom());
  EXPECT_EQ(a->PlayerCount(), 2);
  EXPECT_EQ(b->PlayerCount(), 2);
  EXPECT_GT(server->logic().stats().dropped, 500u) << "the mutated messages were seen and refused";

  Recorder heardLate;
  auto late = Client(heardLate);
  late->Connect("v");
  EXPECT_TRUE(RunUntil([&] { late->Poll(); return late->InLobby(); })) << "the server still lets a newcomer in";
}

}  // namespace
}  // namespace zt::test
