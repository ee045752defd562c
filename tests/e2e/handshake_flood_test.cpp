// End to end: the real room server under a flood of spoofed connects while two bots reach it
// through a proxy with a 100 ms round trip. Before the cookie a real handshake, one round
// trip long, was the oldest of the half-open ones as soon as the flood outran 64 a round trip,
// and was dropped; now a connect without the cookie gets no peer at all.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/raw_peer.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/udp_proxy.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(HandshakeFlood, PlayersBehindARealRoundTripMeetDuringFiveThousandSpoofedConnectsASecond) {
  zt::testing::TempDir dir;
  const uint16_t port = FreeUdpPort();
  ASSERT_NE(port, 0);
  const std::unique_ptr<ChildProcess> server = StartRoomServer(dir.path(), "server", "127.0.0.1", port);
  ASSERT_TRUE(server);
  UdpProxy proxy(port, 50ms);
  ASSERT_NE(proxy.port(), 0);

  // 64 sources, 5,000 connects a second, none of them reading what comes back.
  test::HandshakeFlood flood(port, 64);
  ASSERT_TRUE(flood.ok());
  std::atomic<bool> flooding{true};
  std::thread floodThread([&] {
    auto next = Clock::now();
    while (flooding) {
      flood.Send();
      next += std::chrono::microseconds(64 * 1000000 / 5000);
      std::this_thread::sleep_until(next);
    }
  });
  std::this_thread::sleep_for(300ms);

  const std::string rooms = "127.0.0.1:" + std::to_string(proxy.port());
  const auto start = Clock::now();
  ChildProcess a(ZT_BOT_BINARY, BotArgs(dir.path() / "a", rooms, dir.path() / "towers-a", 1, 40), dir.path(), "a",
                 {"ZT_TIME_SCALE=6"});
  ChildProcess b(ZT_BOT_BINARY, BotArgs(dir.path() / "b", rooms, dir.path() / "towers-b", 1, 40), dir.path(), "b",
                 {"ZT_TIME_SCALE=6"});
  ASSERT_TRUE(a.spawned() && b.spawned());
  const std::optional<int> codeA = a.Wait(start + 45s), codeB = b.Wait(start + 45s);
  flooding = false;
  floodThread.join();
  ASSERT_TRUE(codeA && codeB) << "A:\n" << a.Stderr() << "\nB:\n" << b.Stderr();
  EXPECT_EQ(*codeA, 0) << a.Stderr();
  EXPECT_EQ(*codeB, 0) << b.Stderr();
  EXPECT_EQ(MatchLines(a.Stdout()).size(), 1u);
  EXPECT_EQ(ReadWholeFile(dir.path() / "towers-a"), ReadWholeFile(dir.path() / "towers-b"));
  EXPECT_GT(flood.sent, 5000) << "the flood ran through the match";
  const std::string log = server->Stderr();
  EXPECT_EQ(log.find("ungreeted links over the cap"), std::string::npos) << "no spoofed connect held a slot\n" << log;
  server->Signal(SIGTERM);
  EXPECT_EQ(server->Wait(Clock::now() + 5s), 0);
}

}  // namespace
}  // namespace zt::e2e
