// End to end: a restart's reconnect storm against the real room server, CI-sized. Every
// client connects in the same instant, through a proxy with a real round trip; the server
// takes them at its handshake cap's pace and tells the rest to come back, and all are seated.
// Before, the cap dropped most of such a crowd in silence and each waited out ENet's timeout.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/enet/enet_room_service.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/udp_proxy.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(ReconnectStorm, TwoHundredAndFiftySixClientsConnectingTogetherAreAllSeated) {
  zt::testing::TempDir dir;
  const uint16_t port = FreeUdpPort();
  ASSERT_NE(port, 0);
  ChildProcess server(ZT_SERVER_BINARY,
                      {"rooms", "--port", std::to_string(port), "--max-handshakes", "16", "--max-per-address", "1000"},
                      dir.path(), "server");
  ASSERT_TRUE(server.WaitForStderr("listening on", Clock::now() + 5s)) << server.Stderr();
  UdpProxy proxy(port, 20ms);

  engine::Log log{"clients"};
  log.SetSink({});
  std::vector<std::unique_ptr<platform::EnetRoomService>> clients;
  platform::EnetRoomServiceOptions o;
  o.port = proxy.port();
  for (int i = 0; i < 256; ++i) clients.push_back(std::make_unique<platform::EnetRoomService>(log, o));
  for (auto& c : clients) ASSERT_TRUE(c->Connect("storm"));
  const auto pollUntil = [&](auto done, Clock::time_point deadline) {
    while (Clock::now() < deadline && !done()) {
      for (auto& c : clients) c->Poll();
      std::this_thread::sleep_for(1ms);
    }
    return done();
  };
  const auto lobby = [&] { return std::count_if(clients.begin(), clients.end(), [](auto& c) { return c->InLobby(); }); };
  ASSERT_TRUE(pollUntil([&] { return lobby() == 256; }, Clock::now() + 20s)) << lobby() << " of 256 in the lobby";
  for (auto& c : clients) c->JoinRandomOrCreateRoom("", {});
  const auto seated = [&] {
    return std::count_if(clients.begin(), clients.end(), [](auto& c) { return c->InRoom() && c->PlayerCount() == 2; });
  };
  EXPECT_TRUE(pollUntil([&] { return seated() == 256; }, Clock::now() + 10s)) << seated() << " of 256 seated";
  EXPECT_EQ(Occurrences(server.Stderr(), "over the cap"), 0u) << "nobody dropped";
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(Clock::now() + 5s), 0);
}

}  // namespace
}  // namespace zt::e2e
