// The ENet server against a peer that is not our client: raw datagrams, no hello, packets
// larger than anything allowed, silent links and too many links from one address. A match
// between two real clients must go on meanwhile.
#include "server/rooms/enet_room_server.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>

#include "platform/enet/enet_room_service.h"
#include "server/raw_peer.h"
#include "server/room_test_world.h"
#include "wire/room_protocol.h"

namespace zt::test {
namespace {

class EnetRoomServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetSink({});
    clientLog.SetSink({});
    StartServer({});
  }
  // The server's clock is the real one plus what a test skipped, so deadlines pass at once.
  void StartServer(server::EnetRoomServerOptions o) {
    o.port = 0;
    server.reset();
    server = std::make_unique<server::EnetRoomServer>(log, [this] { return server::MonotonicSeconds() + skipped; }, o);
    ASSERT_TRUE(server->Start());
    ASSERT_NE(server->port(), 0);
  }
  void StartServerWithAddressCap(size_t cap) {
    server::EnetRoomServerOptions o;
    o.maxPeersPerAddress = cap;
    StartServer(o);
  }
  std::unique_ptr<platform::EnetRoomService> Client(Recorder* listener = nullptr) {
    platform::EnetRoomServiceOptions o;
    o.port = server->port();
    auto c = std::make_unique<platform::EnetRoomService>(clientLog, o);
    c->AddListener(listener ? listener : &heard);
    return c;
  }
  template <class F>
  bool RunUntil(F done, std::vector<platform::RoomService*> clients, RawPeer* raw = nullptr, int ms = 3000) {
    return RunUntil(done, clients, std::vector<RawPeer*>{raw}, ms);
  }
  template <class F>
  bool RunUntil(F done, std::vector<platform::RoomService*> clients, std::vector<RawPeer*> raws, int ms = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      server->Poll(1);
      for (auto* c : clients) c->Poll();
      for (auto* r : raws)
        if (r) r->Poll();
    }
    return done();
  }
  // Connects `c` and waits for the lobby, polling `others` meanwhile.
  bool ConnectToLobby(platform::EnetRoomService& c, std::vector<platform::RoomService*> others = {}) {
    c.Connect("v");
    others.push_back(&c);
    return RunUntil([&] { return c.InLobby(); }, others);
  }
  // Two clients in one room, the first its master.
  void StartMatch(platform::EnetRoomService& a, platform::EnetRoomService& b) {
    a.Connect("v");
    b.Connect("v");
    ASSERT_TRUE(RunUntil([&] { return a.InLobby() && b.InLobby(); }, {&a, &b}));
    a.CreateRoom("", {});
    ASSERT_TRUE(RunUntil([&] { return a.InRoom(); }, {&a, &b}));
    b.JoinRandomRoom();
    ASSERT_TRUE(RunUntil([&] { return b.InRoom(); }, {&a, &b}));
  }
  // The match still relays: calls from `a` reach both players.
  void ExpectMatchGoesOn(platform::EnetRoomService& a, platform::EnetRoomService& b, std::vector<RawPeer*> raws = {}) {
    const size_t before = heard.Count("rpc:Ping");
    for (int32_t i = 0; i < 10; ++i) a.SendRpc(platform::RpcTarget::All, "Ping", {i});
    EXPECT_TRUE(RunUntil([&] { return heard.Count("rpc:Ping") == before + 20; }, {&a, &b}, raws));
    EXPECT_EQ(a.PlayerCount(), 2);
    EXPECT_EQ(b.PlayerCount(), 2);
  }
  size_t LinesWith(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& line : lines.lines()) n += line.find(fragment) != std::string::npos;
    return n;
  }

  engine::Log log{"server"};
  engine::LogCapture lines{log};
  engine::Log clientLog{"client"};
  Recorder heard;
  double skipped = 0.0;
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
  raw.Send(wire::Encode(wire::JoinRoom{a->RoomName(), {}}));  // still no hello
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

TEST_F(EnetRoomServerTest, SilentPeersAreCutAtTheHelloDeadlineWhileAMatchGoesOn) {
  auto a = Client();
  auto b = Client();
  ASSERT_NO_FATAL_FAILURE(StartMatch(*a, *b));
  RawPeer silent(server->port());
  RawPeer junk(server->port());
  const std::vector<RawPeer*> raws{&silent, &junk};
  // Until the server has both sessions too: the peer hears of the link before the server does.
  ASSERT_TRUE(RunUntil([&] { return silent.connected && junk.connected && server->logic().sessionCount() == 4; },
                       {a.get(), b.get()}, raws));
  junk.Send({0x01, 0x02, 0x03});                                                  // talks, but no hello
  junk.Send(wire::Encode(wire::JoinRoom{a->RoomName(), {}}));  // nor this

  skipped = 4.0;  // before the deadline nobody is cut
  RunUntil([] { return false; }, {a.get(), b.get()}, raws, 100);
  EXPECT_FALSE(silent.disconnected);
  EXPECT_FALSE(junk.disconnected);
  EXPECT_EQ(server->logic().sessionCount(), 4u);

  skipped = 6.0;
  ASSERT_TRUE(RunUntil([&] { return silent.disconnected && junk.disconnected; }, {a.get(), b.get()}, raws));
  EXPECT_EQ(LinesWith("no hello within 5 s, disconnected"), 2u);
  EXPECT_EQ(server->logic().sessionCount(), 2u) << "the players, greeted long before the deadline, stay";
  ExpectMatchGoesOn(*a, *b, raws);
  EXPECT_TRUE(heard.disconnects.empty());
}

TEST_F(EnetRoomServerTest, ASilentPeerCutAtTheDeadlineGivesItsSlotBack) {
  struct Case {
    const char* slot;
    size_t maxPeers;
    size_t maxPeersPerAddress;
  };
  for (const Case& c : {Case{"the server's only slot", 1, 16}, Case{"its address's only slot", 1024, 1}}) {
    SCOPED_TRACE(c.slot);
    skipped = 0.0;
    server::EnetRoomServerOptions o;
    o.maxPeers = c.maxPeers;
    o.maxPeersPerAddress = c.maxPeersPerAddress;
    ASSERT_NO_FATAL_FAILURE(StartServer(o));
    RawPeer silent(server->port());
    ASSERT_TRUE(RunUntil([&] { return silent.connected && server->logic().sessionCount() == 1; }, {}, &silent));
    skipped = 6.0;
    ASSERT_TRUE(RunUntil([&] { return silent.disconnected; }, {}, &silent));

    auto late = Client();
    EXPECT_TRUE(ConnectToLobby(*late));
  }
}

TEST_F(EnetRoomServerTest, AConnectionOverTheAddressCapIsRefusedWhileTheFirstOnesKeepWorking) {
  ASSERT_NO_FATAL_FAILURE(StartServerWithAddressCap(3));
  auto a = Client();
  auto b = Client();
  ASSERT_NO_FATAL_FAILURE(StartMatch(*a, *b));
  auto third = Client();
  ASSERT_TRUE(ConnectToLobby(*third, {a.get(), b.get()}));

  Recorder extraHeard;
  auto extra = Client(&extraHeard);
  extra->Connect("v");
  ASSERT_TRUE(RunUntil([&] { return extraHeard.Has("disconnected"); }, {a.get(), b.get(), third.get(), extra.get()}));
  EXPECT_EQ(extraHeard.disconnects.at(0), platform::DisconnectCause::ServerDisconnect);
  EXPECT_FALSE(extra->IsConnected());
  EXPECT_EQ(LinesWith("rooms: connection from 127.0.0.1 refused: per-address cap of 3 reached (3 held)"), 1u);
  EXPECT_EQ(server->logic().sessionCount(), 3u) << "a refused link never becomes a session";
  ExpectMatchGoesOn(*a, *b);
  EXPECT_TRUE(third->InLobby());

  // A link that goes gives its address's place back.
  third->Disconnect();
  auto late = Client();
  EXPECT_TRUE(ConnectToLobby(*late, {a.get(), b.get(), third.get()}));
}

TEST_F(EnetRoomServerTest, RefusalLinesAreThrottled) {
  ASSERT_NO_FATAL_FAILURE(StartServerWithAddressCap(1));
  auto a = Client();
  ASSERT_TRUE(ConnectToLobby(*a));

  const auto refuseOne = [&] {
    RawPeer raw(server->port());
    return RunUntil([&] { return raw.disconnected; }, {a.get()}, &raw);
  };
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(refuseOne()) << i;
  const int perSecond = server::RoomLimits{}.warningsPerSecond;
  EXPECT_EQ(LinesWith("refused"), static_cast<size_t>(perSecond));

  skipped = 2.0;  // a new second: the next line says what was held back
  ASSERT_TRUE(refuseOne());
  EXPECT_EQ(LinesWith("refused"), static_cast<size_t>(perSecond) + 1);
  EXPECT_TRUE(lines.Contains("(" + std::to_string(12 - perSecond) + " similar lines suppressed)"));
  EXPECT_TRUE(a->InLobby());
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
