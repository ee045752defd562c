// The ENet server against a peer that is not our client: raw datagrams, no hello, packets
// larger than anything allowed. A match between two real clients must go on meanwhile.
#include "server/rooms/enet_room_server.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>

#include "platform/enet/enet_room_service.h"
#include "platform/room_protocol.h"
#include "server/room_test_world.h"

namespace zt::test {
namespace {


// A bare ENet peer that sends whatever bytes it is given.
class RawPeer {
 public:
  explicit RawPeer(uint16_t port) {
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress a{};
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    peer_ = host_ ? enet_host_connect(host_, &a, 1, 0) : nullptr;
  }
  ~RawPeer() {
    if (host_) enet_host_destroy(host_);
  }
  void Poll() {
    ENetEvent e{};
    while (host_ && enet_host_service(host_, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        ++received;
        enet_packet_destroy(e.packet);
      }
    }
    if (host_) enet_host_flush(host_);
  }
  void Send(const std::vector<uint8_t>& bytes) {
    enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  bool connected = false;
  bool disconnected = false;
  int received = 0;

 private:
  platform::EnetLibrary library_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

class EnetRoomServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetSink({});
    server::EnetRoomServerOptions o;
    o.port = 0;
    server = std::make_unique<server::EnetRoomServer>(log, server::MonotonicSeconds, o);
    ASSERT_TRUE(server->Start());
    ASSERT_NE(server->port(), 0);
  }
  std::unique_ptr<platform::EnetRoomService> Client() {
    platform::EnetRoomServiceOptions o;
    o.port = server->port();
    auto c = std::make_unique<platform::EnetRoomService>(clientLog, o);
    c->AddListener(&heard);
    return c;
  }
  template <class F>
  bool RunUntil(F done, std::vector<platform::RoomService*> clients, RawPeer* raw = nullptr, int ms = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      server->Poll(1);
      for (auto* c : clients) c->Poll();
      if (raw) raw->Poll();
    }
    return done();
  }

  engine::Log log{"server"};
  engine::LogCapture lines{log};
  engine::Log clientLog{"client"};
  Recorder heard;
  std::unique_ptr<server::EnetRoomServer> server;
};

TEST_F(EnetRoomServerTest, ARawPeerCannotDisturbAMatch) {
  clientLog.SetSink({});
  auto a = Client();
  auto b = Client();
  a->Connect("v");
  b->Connect("v");
  ASSERT_TRUE(RunUntil([&] { return a->InLobby() && b->InLobby(); }, {a.get(), b.get()}));
  a->CreateRoom("", {});
  ASSERT_TRUE(RunUntil([&] { return a->InRoom(); }, {a.get(), b.get()}));
  b->JoinRandomRoom();
  ASSERT_TRUE(RunUntil([&] { return b->InRoom(); }, {a.get(), b.get()}));

  RawPeer raw(server->port());
  ASSERT_TRUE(RunUntil([&] { return raw.connected; }, {a.get(), b.get()}, &raw));
  raw.Send({0x01, 0x02, 0x03});                                           // no hello yet
  raw.Send(platform::wire::Encode(platform::wire::JoinRoom{a->RoomName(), {}}));  // still no hello
  raw.Send(std::vector<uint8_t>(100 * 1024, 0x90));                       // over our limit
  for (int i = 0; i < 2000; ++i) raw.Send({0x91, 0x01});                  // a flood of junk
  raw.Send(std::vector<uint8_t>(400 * 1024, 0x90));                       // over ENet's limit too

  // The match goes on: the two players keep talking in order.
  for (int32_t i = 0; i < 20; ++i) a->SendRpc(platform::RpcTarget::All, "ReceiveAnimalPosAndVeloOthers", {i});
  ASSERT_TRUE(RunUntil([&] { return heard.Count("rpc:ReceiveAnimalPosAndVeloOthers") == 40; }, {a.get(), b.get()}, &raw));
  EXPECT_EQ(a->PlayerCount(), 2);
  EXPECT_EQ(b->PlayerCount(), 2);
  EXPECT_EQ(raw.received, 0) << "nothing is said to a peer that never said hello";
  EXPECT_TRUE(lines.Contains("malformed message dropped"));
  EXPECT_TRUE(lines.Contains("JoinRoom before hello dropped"));
  EXPECT_TRUE(lines.Contains("oversized message of 102400 bytes dropped"));
  ASSERT_TRUE(RunUntil([&] { return server->logic().stats().dropped >= 2003; }, {a.get(), b.get()}, &raw));
  EXPECT_LE(lines.lines().size(), 40u) << "a flood of junk does not flood the log";
  EXPECT_EQ(server->logic().Rooms().at(0).playerCount, 2);
}

TEST_F(EnetRoomServerTest, StoppingTheServerDisconnectsItsClients) {
  clientLog.SetSink({});
  auto a = Client();
  a->Connect("v");
  ASSERT_TRUE(RunUntil([&] { return a->InLobby(); }, {a.get()}));
  server->Stop();
  EXPECT_FALSE(server->running());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!heard.Has("disconnected") && std::chrono::steady_clock::now() < deadline) a->Poll();
  ASSERT_EQ(heard.disconnects.size(), 1u);
  EXPECT_EQ(heard.disconnects[0], platform::DisconnectCause::ServerDisconnect);
  EXPECT_TRUE(lines.Contains("rooms: stopped"));
}

TEST_F(EnetRoomServerTest, ASecondServerCannotBindTheSamePort) {
  server::EnetRoomServerOptions o;
  o.port = server->port();
  server::EnetRoomServer second(log, server::MonotonicSeconds, o);
  EXPECT_FALSE(second.Start());
  EXPECT_TRUE(lines.Contains("cannot bind 127.0.0.1:" + std::to_string(server->port())));
}

}  // namespace
}  // namespace zt::test
