// The ENet server against a peer that is not our client: raw datagrams, no hello, packets
// larger than anything allowed, silent links, too many links from one address, handshakes
// that never finish, idle sessions and a reader too slow for what is sent to it. A match
// between two real clients must go on meanwhile.
#include "server/rooms/enet_room_server.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/enet/enet_room_service.h"
#include "server/raw_peer.h"
#include "server/room_test_world.h"
#include "wire/room_protocol.h"

namespace zt::test {
namespace {

// Server, clients and raw peers all run on the test's own thread. Nothing moves unless it is
// polled, which lets a test hold one peer still while the others go on.
class EnetRoomServerTest : public ::testing::Test {
 protected:
  // Starts a server with default options for each test. A test that needs other options calls
  // StartServer again, which replaces this one.
  void SetUp() override {
    log.SetSink({});
    clientLog.SetSink({});
    StartServer({});
  }
  // The server's clock is the real one plus what a test skipped, so deadlines pass at once.
  void StartServer(server::EnetRoomServerOptions o) {
    // Port 0 lets the system pick a free port, so tests do not collide; clients read the real one
    // from port().
    o.port = 0;
    server.reset();
    // The clock reads `skipped` through `this` at every call, so a later assignment moves the
    // running server's time at once. Values are offsets from the real clock and do not add up: 4.0
    // followed by 6.0 means six seconds ahead, not ten.
    server = std::make_unique<server::EnetRoomServer>(log, [this] { return server::MonotonicSeconds() + skipped; }, o);
    ASSERT_TRUE(server->Start());
    ASSERT_NE(server->port(), 0);
  }
  void StartServerWithAddressCap(size_t cap) {
    server::EnetRoomServerOptions o;
    o.maxPeersPerAddress = cap;
    StartServer(o);
  }
  // Without a listener of its own a client reports to `heard`, which is shared, so counts there
  // are sums over those clients. Port 0 stands for the server's first port.
  std::unique_ptr<platform::EnetRoomService> Client(Recorder* listener = nullptr, uint16_t port = 0) {
    platform::EnetRoomServiceOptions o;
    o.port = port ? port : server->port();
    auto c = std::make_unique<platform::EnetRoomService>(clientLog, o);
    c->AddListener(listener ? listener : &heard);
    return c;
  }
  template <class F>
  bool RunUntil(F done, std::vector<platform::RoomService*> clients, RawPeer* raw = nullptr, int ms = 3000) {
    return RunUntil(done, clients, std::vector<RawPeer*>{raw}, ms);
  }
  // Polls everyone in turn until `done` holds or the time is up, and asks once more at the end. A
  // `done` that is never true turns this into a plain wait of `ms`, which tests use to show that
  // something does not happen.
  template <class F>
  bool RunUntil(F done, std::vector<platform::RoomService*> clients, std::vector<RawPeer*> raws, int ms = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      server->Poll(1);
      for (auto* c : clients) c->Poll();
      // The overload for a single raw peer passes a null entry when there is none.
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
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well. `b` asks for a random room only after `a` is in one, since before
    // that there might be none to join.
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
    // `heard` keeps everything since the test began, so the count is taken relative to this point.
    // Ten calls to All reach both players, which makes 20 more.
    const size_t before = heard.Count("rpc:Ping");
    for (int32_t i = 0; i < 10; ++i) a.SendRpc(platform::RpcTarget::All, "Ping", {i});
    EXPECT_TRUE(RunUntil([&] { return heard.Count("rpc:Ping") == before + 20; }, {&a, &b}, raws));
    EXPECT_EQ(a.PlayerCount(), 2);
    EXPECT_EQ(b.PlayerCount(), 2);
  }
  // Counts lines that hold the fragment; a line that holds it twice counts once.
  size_t LinesWith(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& line : lines.lines()) n += line.find(fragment) != std::string::npos;
    return n;
  }

  // The order of these members matters. `lines` is built on `log`, and `server`, declared last, is
  // destroyed first, while the log and the `skipped` its clock reads still exist.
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
  // 100 * 1024 is the 102400 bytes named in the log line expected below.
  raw.Send(std::vector<uint8_t>(100 * 1024, 0x90));                       // over our limit
  for (int i = 0; i < 2000; ++i) raw.Send({0x91, 0x01});                  // a flood of junk
  raw.Send(std::vector<uint8_t>(400 * 1024, 0x90));                       // over ENet's limit too

  // The match goes on: the two players keep talking in order.
  for (int32_t i = 0; i < 20; ++i) a->SendRpc(platform::RpcTarget::All, "ReceiveAnimalPosAndVeloOthers", {i});
  // Twenty calls, each heard by both players through the shared recorder, make 40.
  ASSERT_TRUE(RunUntil([&] { return heard.Count("rpc:ReceiveAnimalPosAndVeloOthers") == 40; }, {a.get(), b.get()}, &raw));
  EXPECT_EQ(a->PlayerCount(), 2);
  EXPECT_EQ(b->PlayerCount(), 2);
  EXPECT_EQ(raw.received, 0) << "nothing is said to a peer that never said hello";
  EXPECT_TRUE(lines.Contains("malformed message dropped"));
  EXPECT_TRUE(lines.Contains("JoinRoom before hello dropped"));
  EXPECT_TRUE(lines.Contains("oversized message of 102400 bytes dropped"));
  // 2003 is the three bytes, the early JoinRoom, the 100 KB message and the 2000 junk ones. The
  // 400 KB packet is not needed to reach it.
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

  // The deadline is 5 s, so one second is left for the real time that passes; the wait below uses
  // a tenth of it.
  skipped = 4.0;  // before the deadline nobody is cut
  RunUntil([] { return false; }, {a.get(), b.get()}, raws, 100);
  EXPECT_FALSE(silent.disconnected);
  EXPECT_FALSE(junk.disconnected);
  EXPECT_EQ(server->logic().sessionCount(), 4u);

  skipped = 6.0;
  // Sending something does not help: `junk` is cut like `silent`, because only a hello ends the
  // deadline.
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
    // Back to zero before each server. Left at 6 from the case before, the clock would not jump
    // when it is set to 6 again, and the deadline would take five real seconds, more than RunUntil
    // waits.
    skipped = 0.0;
    server::EnetRoomServerOptions o;
    o.maxPeers = c.maxPeers;
    o.maxPeersPerAddress = c.maxPeersPerAddress;
    ASSERT_NO_FATAL_FAILURE(StartServer(o));
    RawPeer silent(server->port());
    // The server must have the session before the clock jumps; a session begun after the jump
    // would have its whole five seconds still to run.
    ASSERT_TRUE(RunUntil([&] { return silent.connected && server->logic().sessionCount() == 1; }, {}, &silent));
    skipped = 6.0;
    ASSERT_TRUE(RunUntil([&] { return silent.disconnected; }, {}, &silent));

    // With a single slot to be had, this client reaches the lobby only if the cut peer's place was
    // freed.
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

  // A recorder of its own, so that a disconnect seen here can only be the refused client's.
  Recorder extraHeard;
  auto extra = Client(&extraHeard);
  extra->Connect("v");
  ASSERT_TRUE(RunUntil([&] { return extraHeard.Has("disconnected"); }, {a.get(), b.get(), third.get(), extra.get()}));
  // The client sees a link closed by the server, not a failure to connect.
  EXPECT_EQ(extraHeard.disconnects.at(0), platform::DisconnectCause::ServerDisconnect);
  EXPECT_FALSE(extra->IsConnected());
  EXPECT_EQ(LinesWith("rooms: connection from 127.0.0.1 refused: per-address cap of 3 reached (3 held)"), 1u);
  EXPECT_EQ(server->logic().sessionCount(), 3u) << "a refused link never becomes a session";
  ExpectMatchGoesOn(*a, *b);
  EXPECT_TRUE(third->InLobby());

  // A link that goes gives its address's place back.
  third->Disconnect();
  auto late = Client();
  // `third` is still polled here, so that its goodbye can go out and free the place `late` needs.
  EXPECT_TRUE(ConnectToLobby(*late, {a.get(), b.get(), third.get()}));
}

TEST_F(EnetRoomServerTest, RefusalLinesAreThrottled) {
  ASSERT_NO_FATAL_FAILURE(StartServerWithAddressCap(1));
  auto a = Client();
  ASSERT_TRUE(ConnectToLobby(*a));

  // Each call makes a new link from the address whose only place `a` holds, and waits until the
  // server has cut it.
  const auto refuseOne = [&] {
    RawPeer raw(server->port());
    return RunUntil([&] { return raw.disconnected; }, {a.get()}, &raw);
  };
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(refuseOne()) << i;
  // Read from the default limits, which this server runs with, so the test follows a change of the
  // default. All twelve refusals take place, but only this many are logged within one second.
  const int perSecond = server::RoomLimits{}.warningsPerSecond;
  EXPECT_EQ(LinesWith("refused"), static_cast<size_t>(perSecond));

  skipped = 2.0;  // a new second: the next line says what was held back
  // The thirteenth refusal adds one line, and that line carries the number held back: 12 less
  // those already written.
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
  // Polls by hand because RunUntil would also poll the server, which is stopped.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!heard.Has("disconnected") && std::chrono::steady_clock::now() < deadline) a->Poll();
  ASSERT_EQ(heard.disconnects.size(), 1u);
  EXPECT_EQ(heard.disconnects[0], platform::DisconnectCause::ServerDisconnect);
  EXPECT_TRUE(lines.Contains("rooms: stopped"));
}

// Spoofed sources never hear the cookie, so their connects get no slot at all; sources that
// do receive (real addresses) get half-open handshakes, a few an address, and the players'
// handshakes still find room.
TEST_F(EnetRoomServerTest, AHandshakeFloodFromManyAddressesLeavesRoomForPlayers) {
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "sources that echo the cookie" : "spoofed sources");
    server::EnetRoomServerOptions o;
    o.maxPeers = 48;
    o.maxUngreeted = 8;
    o.maxHandshakesPerAddress = 1;
    ASSERT_NO_FATAL_FAILURE(StartServer(o));
    // Spoofed: 64 sources, each under the per-address cap, together far more than the
    // server's slots. Echoing: four real addresses, as many connects.
    HandshakeFlood flood(server->port(), echo ? 4 : 64);
    ASSERT_TRUE(flood.ok());
    // About 2,000 handshakes a second, more than enough to fill every slot without the cap.
    auto next = std::chrono::steady_clock::now();
    const auto flooding = [&](auto done) {
      return [&, done] {
        if (std::chrono::steady_clock::now() >= next) {
          for (int i = 0; i < (echo ? 16 : 1); ++i) flood.Send();
          next += std::chrono::milliseconds(30);
        }
        flood.Answer(echo);
        return done();
      };
    };
    RunUntil(flooding([] { return false; }), {}, nullptr, 200);  // enough to fill every slot many times
    auto a = Client();
    auto b = Client();
    a->Connect("v");
    b->Connect("v");
    ASSERT_TRUE(RunUntil(flooding([&] { return a->InLobby() && b->InLobby(); }), {a.get(), b.get()}));
    a->CreateRoom("", {});
    ASSERT_TRUE(RunUntil(flooding([&] { return a->InRoom(); }), {a.get(), b.get()}));
    b->JoinRandomRoom();
    ASSERT_TRUE(RunUntil(flooding([&] { return b->InRoom(); }), {a.get(), b.get()}));
    EXPECT_GT(flood.sent, 400);
    EXPECT_GT(flood.cookiesHeard, 200) << "every connect without a cookie is answered with one";
    EXPECT_EQ(flood.busyHeard > 0, echo) << "only sources that receive at their address get as far as a "
                                            "handshake, and those beyond their share are told to wait";
    ExpectMatchGoesOn(*a, *b);
  }
}

// A restart's reconnect storm: every client connects in the same instant. The server takes
// them at the pace its handshake cap allows and tells the rest to come back; each comes back
// after its own spread wait, and all are seated. None is dropped in silence.
TEST_F(EnetRoomServerTest, AReconnectStormIsPacedAndEveryoneIsSeated) {
  server::EnetRoomServerOptions o;
  o.maxUngreeted = 4;
  o.busyRetryMs = 50;
  o.maxPeersPerAddress = 0;  // all of them come from 127.0.0.1
  ASSERT_NO_FATAL_FAILURE(StartServer(o));
  std::vector<std::unique_ptr<platform::EnetRoomService>> clients;
  std::vector<platform::RoomService*> all;
  for (int i = 0; i < 64; ++i) {
    clients.push_back(Client());
    all.push_back(clients.back().get());
  }
  for (auto& c : clients) c->Connect("v");
  const auto inLobby = [&] {
    return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->InLobby(); });
  };
  const bool ok = RunUntil(inLobby, all, nullptr, 8000);
  int n = 0;
  for (auto& c : clients) n += c->InLobby();
  ASSERT_TRUE(ok) << n << " in lobby, busy " << server->busySent() << " cookies " << server->cookiesSent() << " sessions " << server->logic().sessionCount();
  EXPECT_GT(server->busySent(), 0u) << "more came at once than the cap lets through";
  EXPECT_EQ(heard.disconnects.size(), 0u) << "nobody was cut and left to time out";
  EXPECT_FALSE(lines.Contains("ungreeted links over the cap"));
  for (auto& c : clients) c->JoinRandomOrCreateRoom("", {});
  const auto seated = [&] {
    return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->InRoom() && c->PlayerCount() == 2; });
  };
  ASSERT_TRUE(RunUntil(seated, all, nullptr, 5000));
  EXPECT_EQ(server->logic().roomCount(), 32u);
}

TEST_F(EnetRoomServerTest, AHandshakeThatNeverFinishesIsDroppedAtItsDeadline) {
  HandshakeFlood flood(server->port(), 5);
  ASSERT_TRUE(flood.ok());
  flood.Send();
  RunUntil([&] { flood.Answer(true); return false; }, {}, nullptr, 100);
  EXPECT_FALSE(lines.Contains("handshakes older than")) << "not before the deadline";
  skipped = 3.5;
  EXPECT_TRUE(RunUntil([&] { return lines.Contains("5 handshakes older than 3 s and 0 ungreeted links"); }, {}));
}

TEST_F(EnetRoomServerTest, HandshakesInAnAddresssNameDoNotTakeItsPlaces) {
  ASSERT_NO_FATAL_FAILURE(StartServerWithAddressCap(2));
  HandshakeFlood forged(server->port(), 12, HandshakeFlood::Sources::Loopback);
  ASSERT_TRUE(forged.ok());
  forged.Send();
  RunUntil([&] { forged.Answer(false); return false; }, {}, nullptr, 50);
  EXPECT_EQ(forged.cookiesHeard, 12) << "each forged connect got a cookie and no slot";
  auto a = Client();
  auto b = Client();
  ASSERT_NO_FATAL_FAILURE(StartMatch(*a, *b));
  EXPECT_FALSE(lines.Contains("refused")) << "the address's two places are the players'";
  ExpectMatchGoesOn(*a, *b);
}

TEST_F(EnetRoomServerTest, ASlowReaderIsCutWhileAnUnrelatedMatchKeepsItsOrder) {
  server::EnetRoomServerOptions o;
  o.maxQueuedBytesPerPeer = 256 * 1024;
  // The flood must reach the reader for this; the byte rate limit has its own test.
  o.limits.bytesPerSecond = o.limits.burstBytes = 64.0 * 1024 * 1024;
  ASSERT_NO_FATAL_FAILURE(StartServer(o));
  Recorder readerHeard, pairHeard;
  auto flooder = Client();
  auto reader = Client(&readerHeard);
  auto c = Client();
  auto d = Client(&pairHeard);
  ASSERT_NO_FATAL_FAILURE(StartMatch(*flooder, *reader));
  ASSERT_NO_FATAL_FAILURE(StartMatch(*c, *d));

  // 12 strings of 4000 characters are 48,000 bytes, and four messages a round make 192,000. Two
  // rounds, 384,000 bytes, already exceed the cap of 262,144 for a reader that takes nothing.
  const platform::RpcArgs big(12, std::string(4000, 'x'));  // about 48 KB a message
  size_t mostQueued = 0;
  int32_t sent = 0;
  // The numbers the pair's second player has received, in order of arrival. Other calls in the
  // recorder are passed over.
  const auto seq = [&] {
    std::vector<int32_t> got;
    for (const auto& call : pairHeard.rpcs)
      if (call.method == "Seq") got.push_back(std::get<int32_t>(call.args.at(0)));
    return got;
  };
  // The reader's client is never polled from here on: it reads nothing and acknowledges nothing.
  const auto attack = [&](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      for (int k = 0; k < 4; ++k) flooder->SendRpc(platform::RpcTarget::Others, "Flood", big);
      c->SendRpc(platform::RpcTarget::Others, "Seq", {sent++});
      server->Poll(1);
      for (auto* client : {flooder.get(), c.get(), d.get()}) client->Poll();
      mostQueued = std::max(mostQueued, server->queuedBytes());
    }
  };
  attack(200);
  EXPECT_EQ(LinesWith("reads too slowly"), 1u) << "one line for the one peer cut";
  // The extra 64 KiB leaves room for one more 48,000-byte message on top of a queue just under the
  // cap.
  EXPECT_LE(mostQueued, o.maxQueuedBytesPerPeer + 64 * 1024) << "the server holds no more than the cap for the reader";
  EXPECT_EQ(server->logic().sessionCount(), 3u);
  ASSERT_TRUE(RunUntil([&] { return seq().size() == static_cast<size_t>(sent); }, {flooder.get(), c.get(), d.get()}));
  attack(50);  // and after the reader has gone
  ASSERT_TRUE(RunUntil([&] { return seq().size() == static_cast<size_t>(sent); }, {flooder.get(), c.get(), d.get()}));
  // After both runs `sent` is 250, so the list must be exactly 0 to 249: a gap, a repeat or a swap
  // fails the comparison.
  std::vector<int32_t> expected(static_cast<size_t>(sent));
  for (int32_t i = 0; i < sent; ++i) expected[static_cast<size_t>(i)] = i;
  EXPECT_EQ(seq(), expected) << "every message of the unrelated pair arrives, in order";
  EXPECT_EQ(c->PlayerCount(), 2);
}

TEST_F(EnetRoomServerTest, IdleLobbySessionsGiveWayOldestFirstAndTimeOut) {
  server::EnetRoomServerOptions o;
  o.maxPeers = 4;
  ASSERT_NO_FATAL_FAILURE(StartServer(o));
  auto waiting = Client();
  ASSERT_TRUE(ConnectToLobby(*waiting));
  waiting->CreateRoom("", {});
  ASSERT_TRUE(RunUntil([&] { return waiting->InRoom(); }, {waiting.get()}));
  Recorder oldestHeard, idleHeard;
  auto oldest = Client(&oldestHeard);
  ASSERT_TRUE(ConnectToLobby(*oldest, {waiting.get()}));
  // Puts at least a second between `oldest` and the two idle clients, so that one value of the
  // clock can lie past the grace for the first and not for the others.
  skipped = 1.0;
  auto idle1 = Client(&idleHeard);
  auto idle2 = Client(&idleHeard);
  ASSERT_TRUE(ConnectToLobby(*idle1, {waiting.get(), oldest.get()}));
  ASSERT_TRUE(ConnectToLobby(*idle2, {waiting.get(), oldest.get(), idle1.get()}));
  std::vector<platform::RoomService*> all{waiting.get(), oldest.get(), idle1.get(), idle2.get()};

  skipped = 4.0;  // within the grace, nobody goes although the server is full
  RunUntil([] { return false; }, all, nullptr, 700);
  EXPECT_FALSE(oldestHeard.Has("disconnected"));
  // `oldest` has now been in the lobby for about 6.5 s and the idle two for about 5.5 s. `waiting`
  // has been connected longer than any of them but is in a room, so it is passed over.
  skipped = 6.5;  // past the grace for the oldest only
  ASSERT_TRUE(RunUntil([&] { return oldestHeard.Has("disconnected"); }, all));
  EXPECT_FALSE(idleHeard.Has("disconnected")) << "the oldest lobby session goes first";
  EXPECT_TRUE(lines.Contains("while the server is nearly full"));

  auto newcomer = Client();
  // The later waits poll this list, so the newcomer has to be in it to stay connected and to hear
  // the match.
  all.push_back(newcomer.get());
  ASSERT_TRUE(ConnectToLobby(*newcomer, all));
  newcomer->JoinRandomRoom();
  ASSERT_TRUE(RunUntil([&] { return newcomer->InRoom(); }, all));
  ExpectMatchGoesOn(*waiting, *newcomer);

  skipped = 70.0;  // past the lobby timeout: only the players in a room stay
  // Both idle clients report to one recorder, hence two disconnects.
  ASSERT_TRUE(RunUntil([&] { return idleHeard.Count("disconnected") == 2; }, all));
  EXPECT_TRUE(lines.Contains("in the lobby for 60 s without a room"));
  EXPECT_TRUE(waiting->InRoom());
  EXPECT_TRUE(newcomer->InRoom());
  EXPECT_EQ(server->logic().sessionCount(), 2u);
}

TEST_F(EnetRoomServerTest, SeveralPortsServeOneLobbyAndOneAddressCap) {
  server::EnetRoomServerOptions o;
  // Port 0 again, so the system picks the second port as well.
  o.extraPorts = {0};
  o.maxPeersPerAddress = 2;
  ASSERT_NO_FATAL_FAILURE(StartServer(o));
  ASSERT_EQ(server->ports().size(), 2u);
  const uint16_t second = server->ports()[1];
  ASSERT_NE(second, server->port());
  auto a = Client();
  auto b = Client(nullptr, second);
  // The players arrive on different ports, so the random join succeeds only if both ports lead to
  // the same rooms.
  ASSERT_NO_FATAL_FAILURE(StartMatch(*a, *b));
  ExpectMatchGoesOn(*a, *b);

  Recorder extraHeard;
  // The second port holds only `b`, one link under the cap of 2. The refusal therefore comes from
  // counting `a` on the first port too.
  auto extra = Client(&extraHeard, second);
  extra->Connect("v");
  ASSERT_TRUE(RunUntil([&] { return extraHeard.Has("disconnected"); }, {a.get(), b.get(), extra.get()}));
  EXPECT_TRUE(lines.Contains("per-address cap of 2 reached (2 held)")) << "the cap counts both ports";
}

TEST_F(EnetRoomServerTest, MorePeersThanEnetNumbersAreRefused) {
  server::EnetRoomServerOptions o;
  o.port = 0;
  // ENet numbers its peers in 12 bits with the top value reserved, so 4095 is the most a host can
  // have. Start has to refuse one more instead of cutting the number down.
  o.maxPeers = server::kMaxEnetPeers + 1;
  server::EnetRoomServer big(log, server::MonotonicSeconds, o);
  EXPECT_FALSE(big.Start());
  EXPECT_TRUE(lines.Contains("4096 peers a host is not possible (1 to 4095)"));
}

TEST_F(EnetRoomServerTest, ASecondServerCannotBindTheSamePort) {
  server::EnetRoomServerOptions o;
  // The fixture's server keeps this port bound for the whole test, so the second bind must fail.
  o.port = server->port();
  server::EnetRoomServer second(log, server::MonotonicSeconds, o);
  EXPECT_FALSE(second.Start());
  EXPECT_TRUE(lines.Contains("cannot bind 127.0.0.1:" + std::to_string(server->port())));
}

}  // namespace
}  // namespace zt::test
